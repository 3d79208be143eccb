// The whole run seen from outside: zel with the stand-in compiler,
// assembler and linker, in a temporary directory mounted as drive C: with
// C:\WORK current.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

const int driverError = 16;

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

const std::string bcBanner = "Stand-in BASIC compiler (test tool of the Zelmor project)\r\n";
const std::string linkBanner = "Stand-in linker (test tool of the Zelmor project)\r\n";
const std::string masmBanner = "Stand-in assembler (test tool of the Zelmor project)\r\n";

std::string CompiledOk(const std::string& tail, const std::string& source) {
  return "BC " + tail + "\r\n\r\n" + bcBanner + "0 error(s) in " + source + "\r\n\r\n";
}
const std::string linkedOk = "LINK @ZEL.$$$\r\n" + linkBanner + "\r\n";

class BuildStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDirectory("C/WORK");
    dir_.MakeDirectory("BIN");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "BIN/BC.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_masm", "BIN/MASM.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_link", "BIN/LINK.EXE");
  }

  ZelResult Run(std::vector<std::string> arguments,
                std::vector<std::pair<std::string, std::string>> environment = {},
                const std::string& where = "C/WORK") {
    ZelRun run;
    run.directory = dir_.Host(where);
    run.arguments = std::move(arguments);
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C") + ";D=" + dir_.Host("D") + ";Z=/"},
                       {"PATH", dir_.Host("BIN") + ":/usr/bin:/bin"},
                       {"LIB", ""},
                       {"INCLUDE", ""},
                       {"ZEL_RECORD", dir_.Host("record.txt")},
                       {"STANDIN_LINK_COPY", dir_.Host("response.txt")}};
    dir_.MakeDirectory("D");
    for (auto& variable : environment) {
      bool replaced = false;
      for (auto& existing : run.environment) {
        if (existing.first == variable.first) {
          existing.second = variable.second;
          replaced = true;
        }
      }
      if (!replaced) run.environment.push_back(variable);
    }
    return RunZel(run);
  }

  std::string Read(const std::string& relative) const { return dir_.ReadFile(relative); }
  bool Exists(const std::string& relative) const { return dir_.Exists(relative); }
  // The lines of the record that one tool wrote, joined in sorted order:
  // tools of several sources may run at once and record in any order.
  std::string Recorded(const std::string& tool, const std::string& field) const {
    std::istringstream record(Read("record.txt"));
    std::string line;
    std::vector<std::string> lines;
    std::string prefix = tool + " " + field + "=";
    while (std::getline(record, line)) {
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& each : lines) out += each + "\n";
    return out;
  }
  void SetTime(const std::string& relative, long long secondsSinceEpoch) const {
    ASSERT_TRUE(dir_.SetModificationTime(relative, secondsSinceEpoch));
  }

  TempDosDirectory dir_;
};

TEST_F(BuildStepsTest, TypicalRunCompilesLinksAndCleansUp) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"Hi\"\r\n");
  ZelResult result = Run({"PROG", "/O"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,/O ", "PROG.BAS") + linkedOk);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Recorded("BC", "cmdline"), "[PROG,,PROG,/O ]\n");
  EXPECT_EQ(Recorded("BC", "cwd"), ToolDirectory(dir_.Host("C/WORK")) + "\n");
  EXPECT_EQ(Recorded("LINK", "cmdline"), "[@ZEL.$$$]\n");
  EXPECT_EQ(Read("response.txt"), Lines({"C:\\WORK\\PROG", "C:\\WORK\\PROG", "NUL", ";"}));
  EXPECT_FALSE(Exists("C/WORK/PROG.LST"));
  EXPECT_FALSE(Exists("C/WORK/ZEL.$$$"));
  EXPECT_TRUE(Exists("C/WORK/PROG.OBJ"));
  EXPECT_TRUE(Exists("C/WORK/PROG.EXE"));
}

TEST_F(BuildStepsTest, ResponseFileListsEveryObjectLibraryAndOption) {
  dir_.WriteFile("C/WORK/MAIN.BAS", "PRINT \"M\"\r\n");
  dir_.WriteFile("C/WORK/UTIL.ASM", "; util\r\n");
  dir_.WriteFile("C/WORK/EXTRA.OBJ", "ZELOBJ EXTRA\n");
  dir_.WriteFile("C/WORK/QB.LIB", "");
  dir_.WriteFile("C/WORK/B.LIB", "");
  dir_.WriteFile("C/WORK/X.LIB", "");  // X.LIBRARY names it, as on DOS
  ZelResult result =
      Run({"MAIN", "UTIL.ASM", "EXTRA.OBJ", "QB.LIB", "B.LIB", "X.LIBRARY", "/LINK", "/MAP", "/NOE"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  // B.LIB is linked although QB.LIB ends with its name.
  EXPECT_EQ(Read("response.txt"), Lines({"C:\\WORK\\MAIN +", "C:\\WORK\\UTIL +", "C:\\WORK\\EXTRA",
                                         "C:\\WORK\\MAIN", "C:\\WORK\\MAIN", "QB.LIB B.LIB X.LIBRARY /MAP /NOE ;"}));
  EXPECT_EQ(Recorded("MASM", "cmdline"), "[UTIL;]\n");
  EXPECT_TRUE(Exists("C/WORK/MAIN.MAP"));
}

TEST_F(BuildStepsTest, LongLibraryAndOptionListsStillCloseTheResponse) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"Hi\"\r\n");
  std::vector<std::string> arguments = {"PROG"};
  std::string libraries;
  for (const char* name : {"ALPHA1", "ALPHA2", "ALPHA3", "ALPHA4", "ALPHA5", "ALPHA6"}) {
    dir_.WriteFile(std::string("C/WORK/") + name + ".LIB", "");
    arguments.push_back(std::string(name) + ".LIB");
    libraries += std::string(name) + ".LIB ";
  }
  arguments.push_back("/LINK");
  std::string options;
  for (const char* option : {"/NOE", "/NOD", "/STACK:4096", "/SEG:300", "/PACKCODE", "/INFO", "/EXE"}) {
    arguments.push_back(option);
    options += std::string(option) + " ";
  }
  ZelResult result = Run(arguments);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(Read("response.txt"),
            Lines({"C:\\WORK\\PROG", "C:\\WORK\\PROG", "NUL", libraries + "+", options + ";"}));
}

TEST_F(BuildStepsTest, FailedCompileReportsOnTheConsole) {
  dir_.WriteFile("C/WORK/PROG.BAS", "' $INCLUDE: 'DEFS.BI'\r\nPRINT (1\r\n");
  dir_.WriteFile("C/WORK/DEFS.BI", "DIM A\r\n' BC-ERROR: Duplicate definition\r\n");
  dir_.WriteFile("C/WORK/PROG.OBJ", "old object");
  ZelResult result = Run({"PROG", "/B"}, {{"STANDIN_BC_STATUS", "5"}});
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n" + bcBanner + "2 error(s) in PROG.BAS\r\n\r\n" +
                               Lines({"C:\\WORK\\DEFS.BI (2) Duplicate definition",
                                      "C:\\WORK\\PROG.BAS (2) Expected: )", "$BC_ERROR$"}));
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_FALSE(Exists("C/WORK/PROG.OBJ"));  // a failed compile leaves no object
  EXPECT_TRUE(Exists("C/WORK/PROG.LST"));
  EXPECT_EQ(Read("record.txt").find("LINK"), std::string::npos);
}

TEST_F(BuildStepsTest, FailedCompileReportsToTheErrorFile) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT (1\r\n");
  ZelResult result = Run({"PROG", "/TERR.LOG"});
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n" + bcBanner + "1 error(s) in PROG.BAS\r\n$BC_ERROR$\r\n");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(Read("C/WORK/ERR.LOG"), "C:\\WORK\\PROG.BAS (1) Expected: )\r\n");
}

TEST_F(BuildStepsTest, FailedCompileWithZEndsWithTheCompilersOutput) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT (1\r\n");
  ZelResult result = Run({"PROG", "/Z", "/ZI"});
  EXPECT_EQ(result.output, "BC PROG,,PROG,/Z /ZI \r\n\r\n" + bcBanner + "1 error(s) in PROG.BAS\r\n\r\n");
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(BuildStepsTest, FailedCompileWhoseReportCannotBeWritten) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT (1\r\n");
  ZelResult result = Run({"PROG", "/TNODIR\\ERR.LOG"});
  EXPECT_EQ(result.output,
            "BC PROG,,PROG,\r\n\r\n" + bcBanner + "1 error(s) in PROG.BAS\r\nCan't open : NODIR\\ERR.LOG\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(BuildStepsTest, FailedAssembly) {
  dir_.WriteFile("C/WORK/MAIN.BAS", "PRINT \"M\"\r\n");
  dir_.WriteFile("C/WORK/UTIL.ASM", "mov ax, bx\r\nMASM-ERROR: bad operand\r\n");
  ZelResult result = Run({"MAIN", "UTIL.ASM"});
  EXPECT_EQ(result.output, CompiledOk("MAIN,,MAIN,", "MAIN.BAS") + "MASM UTIL;\r\n" + masmBanner +
                               "UTIL.ASM(2): error: bad operand\r\n$MASM_ERROR$\r\n");
  EXPECT_EQ(result.exitStatus, 7);
}

TEST_F(BuildStepsTest, FailedLinkLeavesTheResponseFile) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"Hi\"\r\n");
  ZelResult result = Run({"PROG"}, {{"STANDIN_LINK_STATUS", "4"}});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + "LINK @ZEL.$$$\r\n" + linkBanner +
                               "Link failed (STANDIN_LINK_STATUS)\r\n");
  EXPECT_EQ(result.exitStatus, 4);
  EXPECT_EQ(Read("C/WORK/ZEL.$$$"), Lines({"C:\\WORK\\PROG", "C:\\WORK\\PROG", "NUL", ";"}));
}

TEST_F(BuildStepsTest, RunStepRunsTheProgramWithItsArguments) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"Hello\"\r\nPRINT COMMAND$\r\n");
  ZelResult result = Run({"PROG", "/RUN", "one", "two", "#", "comment"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + linkedOk +
                               "C:\\WORK\\PROG ONE TWO \r\nHello\r\nONE TWO \r\n\r\n");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(BuildStepsTest, RunStepHandsOnTheProgramsStatus) {
  dir_.WriteFile("C/WORK/PROG.BAS", "END 3\r\n");
  ZelResult result = Run({"PROG", "/RUN"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + linkedOk + "C:\\WORK\\PROG \r\n");
  EXPECT_EQ(result.exitStatus, 3);
}

// The program the stand-in linker makes runs the statements of all its
// objects in their order, a CALL running a SUB of any of them, up to the
// first END; a routine of no stand-in object does nothing.
TEST_F(BuildStepsTest, RunStepRunsTheSubsCalledAndStopsAtTheFirstEnd) {
  dir_.WriteFile("C/WORK/PROG.BAS", Lines({"' $USES SECOND.BAS UTIL.ASM", "PRINT \"main\"", "CALL Second",
                                           "CALL Util", "CALL Local", "SUB Local", "PRINT \"local\"", "END SUB"}));
  dir_.WriteFile("C/WORK/SECOND.BAS",
                 Lines({"PRINT \"module level\"", "END 4", "SUB Second STATIC", "PRINT \"second\"", "END SUB",
                        "PRINT \"after the end\"", "END 5"}));
  dir_.WriteFile("C/WORK/UTIL.ASM", Lines({"Util PROC FAR", "ret", "Util ENDP"}));
  ZelResult result = Run({"PROG", "/RUN"});
  EXPECT_EQ(result.output.substr(result.output.find("C:\\WORK\\PROG \r\n")),
            Lines({"C:\\WORK\\PROG ", "main", "second", "local", "module level"}));
  EXPECT_EQ(result.exitStatus, 4);
}

// An object that starts as an object module but is cut short is no object
// the stand-in linker takes.
TEST_F(BuildStepsTest, TheLinkerRefusesACutObjectModule) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"x\"\r\n");
  dir_.WriteFile("C/WORK/CUT.OBJ", std::string("\x80\x07\x00\x05PROG", 8));
  ZelResult result = Run({"PROG", "CUT.OBJ"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + "LINK @ZEL.$$$\r\n" + linkBanner +
                               "Invalid object module C:\\WORK\\CUT.OBJ\r\n");
  EXPECT_EQ(result.exitStatus, 2);
}

TEST_F(BuildStepsTest, CompileOnlyStillRunsWhateverProgramExists) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"old program\"\r\n");
  ASSERT_EQ(Run({"PROG"}).exitStatus, 0);
  remove(dir_.Host("response.txt").c_str());
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"new\"\r\n");
  ZelResult result = Run({"PROG", "/C", "/RUN"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + "C:\\WORK\\PROG \r\nold program\r\n\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(Exists("response.txt"));
}

TEST_F(BuildStepsTest, UsesAddsASourceBuiltInItsOwnDirectory) {
  dir_.MakeDirectory("C/LIB");
  dir_.WriteFile("C/WORK/MAIN.BAS", "' $USES ..\\LIB\\UTIL.BAS\r\nPRINT \"main\"\r\n");
  dir_.WriteFile("C/LIB/UTIL.BAS", "' $OPTION /E\r\nPRINT \"util\"\r\n");
  ZelResult result = Run({"MAIN", "/O"});
  EXPECT_EQ(result.output,
            CompiledOk("MAIN,,MAIN,/O ", "MAIN.BAS") + CompiledOk("UTIL,,UTIL,/O /E ", "UTIL.BAS") + linkedOk);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Recorded("BC", "cwd"),
            ToolDirectory(dir_.Host("C/LIB")) + "\n" + ToolDirectory(dir_.Host("C/WORK")) + "\n");
  EXPECT_EQ(Read("response.txt"),
            Lines({"C:\\WORK\\MAIN +", "C:\\LIB\\UTIL", "C:\\WORK\\MAIN", "NUL", ";"}));
  EXPECT_TRUE(Exists("C/LIB/UTIL.OBJ"));
}

TEST_F(BuildStepsTest, OptionAInTheThirdSourceBuildsAllFromThereAndSkipsTheLink) {
  for (const char* name : {"ONE", "TWO", "THREE", "FOUR"}) {
    std::string text = std::string(name) == "THREE" ? "' $OPTION /A\r\n" : "PRINT \"x\"\r\n";
    dir_.WriteFile(std::string("C/WORK/") + name + ".BAS", text);
    dir_.WriteFile(std::string("C/WORK/") + name + ".OBJ", "up to date");
    SetTime(std::string("C/WORK/") + name + ".BAS", 1700000000);
    SetTime(std::string("C/WORK/") + name + ".OBJ", 1700000100);
  }
  ZelResult result = Run({"ONE", "TWO", "THREE", "FOUR"});
  // ONE and TWO are up to date; THREE turns the date checks off; FOUR is
  // built because of it; nothing is linked, and THREE keeps its listing.
  EXPECT_EQ(result.output, CompiledOk("THREE,,THREE,/A ", "THREE.BAS") + CompiledOk("FOUR,,FOUR,", "FOUR.BAS"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(Exists("C/WORK/THREE.LST"));
  EXPECT_FALSE(Exists("C/WORK/FOUR.LST"));
  EXPECT_FALSE(Exists("response.txt"));
}

TEST_F(BuildStepsTest, DateChecks) {
  struct Case {
    const char* name;
    long long sourceTime;
    long long objectTime;  // 0: no object
    bool noDates;
    bool compiled;
  } cases[] = {
      {"object newer", 1700000000, 1700000100, false, false},
      {"equal stamps", 1700000000, 1700000000, false, true},
      {"object older", 1700000100, 1700000000, false, true},
      {"missing object", 1700000000, 0, false, true},
      {"/B with a newer object", 1700000000, 1700000100, true, true},
      // Stamps from 2044 on have the top bit set; they still come after 2020.
      {"object of 2050, source of 2020", 1600000000, 2524608000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove(dir_.Host("C/WORK/PROG.OBJ").c_str());
    remove(dir_.Host("record.txt").c_str());
    dir_.WriteFile("C/WORK/PROG.BAS", "' $USES OTHER.OBJ\r\nPRINT \"x\"\r\n");
    dir_.WriteFile("C/WORK/OTHER.OBJ", "ZELOBJ OTHER\n");
    SetTime("C/WORK/PROG.BAS", c.sourceTime);
    if (c.objectTime != 0) {
      dir_.WriteFile("C/WORK/PROG.OBJ", "ZELOBJ PROG\n");
      SetTime("C/WORK/PROG.OBJ", c.objectTime);
    }
    std::vector<std::string> arguments = {"PROG"};
    if (c.noDates) arguments.push_back("/B");
    ZelResult result = Run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(Recorded("BC", "cmdline").empty(), !c.compiled);
    // The metacommands count whether or not the source is compiled.
    EXPECT_EQ(Read("response.txt"), Lines({"C:\\WORK\\PROG +", "C:\\WORK\\OTHER", "C:\\WORK\\PROG", "NUL", ";"}));
  }
}

// PROG.BAS includes A.BI, which includes B.BI, and C.BI, found along
// INCLUDE; every file is older than the object, but for the one a case
// makes newer.
TEST_F(BuildStepsTest, IncludedFileNewerThanTheObjectRebuildsTheSource) {
  struct Case {
    const char* name;
    const char* newer;  // nullptr: none
    bool compiled;
  } cases[] = {
      {"nothing changed: no compile", nullptr, false},
      {"a direct include", "C/WORK/A.BI", true},
      {"an include inside an include", "C/WORK/B.BI", true},
      {"an include found along INCLUDE", "C/INC/C.BI", true},
      {"a file of that name later along INCLUDE is not read", "C/INC2/C.BI", false},
      {"a file the source does not include", "C/WORK/D.BI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove(dir_.Host("record.txt").c_str());
    dir_.MakeDirectory("C/INC");
    dir_.MakeDirectory("C/INC2");
    dir_.WriteFile("C/WORK/PROG.BAS", "' $INCLUDE: 'A.BI'\r\nPRINT \"x\"\r\nrem $include: 'c.bi'\r\n");
    dir_.WriteFile("C/WORK/A.BI", "CONST A = 1\r\n  '$INCLUDE:'B.BI'\r\n");
    dir_.WriteFile("C/WORK/B.BI", "CONST B = 2\r\n");
    dir_.WriteFile("C/INC/C.BI", "CONST C = 3\r\n");
    dir_.WriteFile("C/INC2/C.BI", "CONST C = 4\r\n");
    dir_.WriteFile("C/WORK/D.BI", "CONST D = 5\r\n");
    dir_.WriteFile("C/WORK/PROG.OBJ", "ZELOBJ PROG\n");
    for (const char* file : {"C/WORK/PROG.BAS", "C/WORK/A.BI", "C/WORK/B.BI", "C/INC/C.BI", "C/INC2/C.BI", "C/WORK/D.BI"}) {
      SetTime(file, 1700000000);
    }
    SetTime("C/WORK/PROG.OBJ", 1700000100);
    if (c.newer != nullptr) SetTime(c.newer, 1700000200);
    ZelResult result = Run({"PROG", "/C"}, {{"INCLUDE", "C:\\INC;C:\\INC2"}});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(Recorded("BC", "cmdline").empty(), !c.compiled);
  }
}

// An include the date test cannot follow leaves the decision to the
// compiler: the source is compiled, and a failed compile says why.
TEST_F(BuildStepsTest, IncludeThatCannotBeFollowedRebuildsTheSource) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // besides PROG.BAS, which includes I1.BI
    bool compiled;
  } cases[] = {
      {"a missing include", {}, true},
      {"five deep: followed", {{"I1.BI", "'$INCLUDE: 'I2.BI'"}, {"I2.BI", "'$INCLUDE: 'I3.BI'"},
                               {"I3.BI", "'$INCLUDE: 'I4.BI'"}, {"I4.BI", "'$INCLUDE: 'I5.BI'"}, {"I5.BI", "X = 5"}},
       false},
      {"six deep: deeper than the report follows",
       {{"I1.BI", "'$INCLUDE: 'I2.BI'"}, {"I2.BI", "'$INCLUDE: 'I3.BI'"}, {"I3.BI", "'$INCLUDE: 'I4.BI'"},
        {"I4.BI", "'$INCLUDE: 'I5.BI'"}, {"I5.BI", "'$INCLUDE: 'I6.BI'"}, {"I6.BI", "X = 6"}},
       true},
      {"an include that includes itself", {{"I1.BI", "'$INCLUDE: 'I1.BI'"}}, true},
      // The same file included twice at each level is still five deep.
      {"two includes of one file at every level",
       {{"I1.BI", "'$INCLUDE: 'I2.BI'\r\n'$INCLUDE: 'I2.BI'"}, {"I2.BI", "'$INCLUDE: 'I3.BI'\r\n'$INCLUDE: 'I3.BI'"},
        {"I3.BI", "'$INCLUDE: 'I4.BI'\r\n'$INCLUDE: 'I4.BI'"}, {"I4.BI", "'$INCLUDE: 'I5.BI'\r\n'$INCLUDE: 'I5.BI'"},
        {"I5.BI", "X = 5"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remove(dir_.Host("record.txt").c_str());
    for (const char* name : {"I1.BI", "I2.BI", "I3.BI", "I4.BI", "I5.BI", "I6.BI"}) {
      remove(dir_.Host(std::string("C/WORK/") + name).c_str());
    }
    dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"x\"\r\n' $INCLUDE: 'I1.BI'\r\n");
    SetTime("C/WORK/PROG.BAS", 1700000000);
    for (const auto& file : c.files) {
      dir_.WriteFile("C/WORK/" + file.first, file.second + "\r\n");
      SetTime("C/WORK/" + file.first, 1700000000);
    }
    dir_.WriteFile("C/WORK/PROG.OBJ", "ZELOBJ PROG\n");
    SetTime("C/WORK/PROG.OBJ", 1700000100);
    ZelResult result = Run({"PROG", "/C"});
    EXPECT_EQ(Recorded("BC", "cmdline").empty(), !c.compiled) << result.output;
  }
}

// What one source's test learnt about an include counts for the others in
// its directory, measured against each one's own object; a source in
// another directory finds its own file of that name.
TEST_F(BuildStepsTest, SourcesSharingAnIncludeAreEachTestedAgainstTheirObject) {
  dir_.MakeDirectory("C/WORK/SUB");
  dir_.WriteFile("C/WORK/MAIN.BAS", "' $USES SECOND.BAS SUB\\THIRD.BAS\r\n' $INCLUDE: 'DEFS.BI'\r\n");
  dir_.WriteFile("C/WORK/SECOND.BAS", "' $INCLUDE: 'DEFS.BI'\r\n");
  dir_.WriteFile("C/WORK/DEFS.BI", "CONST A = 1\r\n");
  dir_.WriteFile("C/WORK/SUB/THIRD.BAS", "' $INCLUDE: 'DEFS.BI'\r\n");
  dir_.WriteFile("C/WORK/SUB/DEFS.BI", "CONST A = 2\r\n");
  for (const char* object : {"C/WORK/MAIN.OBJ", "C/WORK/SECOND.OBJ", "C/WORK/SUB/THIRD.OBJ"}) {
    dir_.WriteFile(object, "ZELOBJ\n");
  }
  for (const char* source : {"C/WORK/MAIN.BAS", "C/WORK/SECOND.BAS", "C/WORK/SUB/THIRD.BAS"}) {
    SetTime(source, 1700000000);
  }
  SetTime("C/WORK/DEFS.BI", 1700000200);
  SetTime("C/WORK/MAIN.OBJ", 1700000300);    // newer than DEFS.BI
  SetTime("C/WORK/SECOND.OBJ", 1700000100);  // older than DEFS.BI
  SetTime("C/WORK/SUB/DEFS.BI", 1700000400);
  SetTime("C/WORK/SUB/THIRD.OBJ", 1700000300);  // older than its own DEFS.BI only
  ZelResult result = Run({"MAIN", "/C"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(Recorded("BC", "cmdline"), "[SECOND,,SECOND,]\n[THIRD,,THIRD,]\n");
}

// The user's view: a build, a no-op, an edit of the include, a rebuild.
TEST_F(BuildStepsTest, EditingAnIncludeRebuildsAndTheNextRunIsANoOp) {
  dir_.WriteFile("C/WORK/PROG.BAS", "' $INCLUDE: 'DEFS.BI'\r\nPRINT \"x\"\r\n");
  dir_.WriteFile("C/WORK/DEFS.BI", "CONST A = 1\r\n");
  SetTime("C/WORK/PROG.BAS", 1700000000);
  SetTime("C/WORK/DEFS.BI", 1700000000);
  ASSERT_EQ(Run({"PROG"}).exitStatus, 0);  // the object and the program are made now
  remove(dir_.Host("record.txt").c_str());
  ZelResult noOp = Run({"PROG"});
  EXPECT_EQ(noOp.output, linkedOk);
  dir_.WriteFile("C/WORK/DEFS.BI", "CONST A = (1\r\n");  // now it does not compile
  ZelResult edited = Run({"PROG"});
  EXPECT_EQ(edited.exitStatus, 2) << edited.output;
  EXPECT_NE(edited.output.find("C:\\WORK\\DEFS.BI (1) Expected: )\r\n$BC_ERROR$\r\n"), std::string::npos)
      << edited.output;
  EXPECT_FALSE(Exists("C/WORK/PROG.OBJ"));
}

TEST_F(BuildStepsTest, SourceInADriveRootIsBuiltInThatRoot) {
  dir_.MakeDirectory("D/WORK");
  dir_.WriteFile("D/PROG.BAS", "PRINT \"root\"\r\n");
  // Building FIRST leaves D:\WORK as D:'s current directory; PROG is still
  // built in the root.
  dir_.WriteFile("D/WORK/FIRST.BAS", "PRINT \"first\"\r\n");
  ZelResult result = Run({"D:\\WORK\\FIRST", "D:\\PROG"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(Recorded("BC", "cwd"),
            ToolDirectory(dir_.Host("D")) + "\n" + ToolDirectory(dir_.Host("D/WORK")) + "\n");
  EXPECT_TRUE(Exists("D/PROG.OBJ"));
  EXPECT_FALSE(Exists("D/PROG.LST"));
  EXPECT_EQ(Read("response.txt"), Lines({"D:\\WORK\\FIRST +", "D:\\PROG", "D:\\WORK\\FIRST", "NUL", ";"}));
}

TEST_F(BuildStepsTest, BadFilenameAfterTheEntriesBeforeIt) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"x\"\r\n");
  dir_.WriteFile("C/WORK/NOTES.TXT", "notes\r\n");
  ZelResult result = Run({"PROG", "NOTES.TXT"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + "\r\nBad filename : NOTES.TXT\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(BuildStepsTest, ReadOnlyListingStaysAndTheRunGoesOn) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"x\"\r\n");
  ZelResult first = Run({"PROG", "/A"});  // keeps the listing
  ASSERT_EQ(first.exitStatus, 0) << first.output;
  ASSERT_TRUE(Exists("C/WORK/PROG.LST"));
  chmod(dir_.Host("C/WORK/PROG.LST").c_str(), 0444);
  ZelResult result = Run({"PROG", "/B"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + linkedOk);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(Exists("C/WORK/PROG.LST"));
}

TEST_F(BuildStepsTest, ToolFoundNowhereWithoutComspec) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"x\"\r\n");
  ZelResult result = Run({"PROG"}, {{"PATH", "/usr/bin:/bin"}, {"COMSPEC", ""}});
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n\r\nCan't Execute : BC\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(BuildStepsTest, ToolKilledBySignalFailsTheRun) {
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT \"x\"\r\n");
  dir_.WriteFile("BIN/LINK.EXE", "#!/bin/sh\nkill -9 $$\n");
  chmod(dir_.Host("BIN/LINK.EXE").c_str(), 0755);
  ZelResult result = Run({"PROG"});
  EXPECT_EQ(result.output, CompiledOk("PROG,,PROG,", "PROG.BAS") + "LINK @ZEL.$$$\r\n");
  EXPECT_EQ(result.exitStatus, driverError);  // never 0 for a killed tool
  EXPECT_TRUE(Exists("C/WORK/ZEL.$$$"));
}

TEST_F(BuildStepsTest, LongCompileOptionsReachTheCompilerWhole) {
  dir_.WriteFile("C/WORK/LONGNAME.BAS", "PRINT \"x\"\r\n");
  std::vector<std::string> arguments = {"LONGNAME"};
  std::string options;
  for (int i = 0; i < 16; ++i) {
    std::string option = "/OPT" + std::string(1, static_cast<char>('A' + i));
    arguments.push_back(option);
    options += option + " ";
  }
  options = options.substr(0, 80);
  ZelResult result = Run(arguments, {}, "C/WORK");
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(Recorded("BC", "cmdline"), "[LONGNAME,,LONGNAME," + options + "]\n");
}

}  // namespace
}  // namespace e2e
}  // namespace zel
