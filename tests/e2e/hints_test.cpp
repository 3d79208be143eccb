// The hints on standard error of the POSIX host: one line that says why a
// file or a program was not found, beside the DOS-form message, which
// stays as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <string>
#include <vector>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

const int driverError = 16;

class HintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDirectory("WORK/SRC");
    dir_.MakeDirectory("LIBS");
    dir_.MakeDirectory("BIN");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "BIN/BC.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_link", "BIN/LINK.EXE");
  }

  ZelResult Run(const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    ZelRun run;
    run.directory = dir_.Host("WORK");
    run.arguments = arguments;
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Root()}, {"PATH", dir_.Host("BIN")}, {"LIB", "C:\\LIBS"},
                       {"COMSPEC", ""}};
    run.unset.push_back("ZEL_REPORT");
    for (const auto& setting : environment) {
      bool replaced = false;
      for (auto& existing : run.environment) {
        if (existing.first == setting.first) existing.second = setting.second;
        replaced = replaced || existing.first == setting.first;
      }
      if (!replaced) run.environment.push_back(setting);
    }
    return RunZel(run);
  }

  TempDosDirectory dir_;
};

TEST_F(HintsTest, FileNotFound) {
  dir_.WriteFile("WORK/mylongprogram.bas", "PRINT 1\r\n");
  dir_.WriteFile("WORK/SRC/app.bas", "PRINT 2\r\n");
  dir_.WriteFile("WORK/PROG.BAS", "PRINT 3\r\n");
  dir_.WriteFile("LIBS/graphics.library", "");
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    std::string hint;  // "" for none
  } cases[] = {
      {{"mylongprogram"}, "\r\nCan't find : MYLONGPROGRAM.BAS\r\n",
       "zel: " + dir_.Host("WORK/mylongprogram.bas") +
           " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it (to "
           "MYLONGPR.BAS, say)\n"},
      // The name as DOS shortens it means the same file.
      {{"MYLONGPR"}, "\r\nCan't find : MYLONGPR.BAS\r\n",
       "zel: " + dir_.Host("WORK/mylongprogram.bas") +
           " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it (to "
           "MYLONGPR.BAS, say)\n"},
      // Libraries are looked for along LIB, and the hint looks there too.
      {{"PROG", "graphics.library"}, "\r\nCan't find : GRAPHICS.LIBRARY\r\n",
       "zel: " + dir_.Host("LIBS/graphics.library") +
           " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it (to "
           "GRAPHICS.LIB, say)\n"},
      {{"src/app"}, "\r\nCan't find : SRC.BAS\r\n",
       "zel: \"/\" starts an option and \"\\\" separates directories: SRC/APP was read as SRC and the option "
       "/APP; to name a file in a directory, write 'SRC\\APP'\n"},
      // A Linux user's reflex: the slash before the name stays in it.
      {{"./MAIN.ASM"}, "\r\nCan't find : ./MAIN.ASM\r\n",
       "zel: \"/\" starts an option and \"\\\" separates directories: ./MAIN.ASM names no file; write MAIN.ASM "
       "or '.\\MAIN.ASM'\n"},
      {{"../WORK/PROG"}, "\r\nCan't find : ..\r\n",
       "zel: \"/\" starts an option and \"\\\" separates directories: ../WORK/PROG was read as .. and the "
       "option /WORK/PROG; to name a file in a directory, write '..\\WORK\\PROG'\n"},
      // The dot of ".." keeps .BAS away, as for any name with a dot.
      {{"..\\WORK\\PROG"}, "\r\nCan't find : ..\\WORK\\PROG\r\n",
       "zel: ..\\WORK\\PROG was looked for as it stands: a name with a dot in it (here in ..) gets no .BAS; "
       "write '..\\WORK\\PROG.BAS'\n"},
      {{".."}, "\r\nCan't find : ..\r\n",
       "zel: .. is a directory (" + dir_.Root() + "), not a file: name a file in it, as ..\\PROG.BAS\n"},
      {{"NOTHERE"}, "\r\nCan't find : NOTHERE.BAS\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ZelResult result = Run(c.arguments);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.errors, c.hint);
  }
  // Written with a backslash, the file is found; so is the one the hints
  // name.
  EXPECT_EQ(Run({"SRC\\APP", "/C"}).exitStatus, 0);
  EXPECT_EQ(Run({"..\\WORK\\PROG.BAS", "/C"}).exitStatus, 0);
}

// An include that the date test cannot follow makes the source be built on
// every run; a host file that DOS cannot name is the one reason the
// compiler (a host program here) still finds it.
TEST_F(HintsTest, IncludeNotFollowed) {
  dir_.WriteFile("WORK/PROG.BAS", "' $INCLUDE: 'constants.bi'\r\nPRINT 1\r\n");
  dir_.WriteFile("WORK/constants.bi", "CONST A = 1\r\n");
  ZelResult first = Run({"PROG", "/C"});
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.errors, "");  // no object yet: built without looking at the includes
  // Sources from an hour ago, the object from now: only the include can
  // make it out of date.
  long long now = time(nullptr);
  ASSERT_TRUE(dir_.SetModificationTime("WORK/PROG.BAS", now - 3600));
  ASSERT_TRUE(dir_.SetModificationTime("WORK/constants.bi", now - 3600));
  ZelResult again = Run({"PROG", "/C"});
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_EQ(again.output, first.output);  // compiled again
  EXPECT_EQ(again.errors, "zel: C:\\WORK\\PROG.BAS is built on every run: its include CONSTANTS.BI cannot be "
                          "followed, since " + dir_.Host("WORK/constants.bi") +
                          " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; "
                          "rename it (to CONSTANT.BI, say)\n");
  // An include found nowhere is for the compiler to report: no hint.
  dir_.WriteFile("WORK/PROG.BAS", "' $INCLUDE: 'NONE.BI'\r\nPRINT 1\r\n");
  EXPECT_EQ(Run({"PROG", "/C"}).errors, "");
}

// A ZEL_REPORT that names no form is ignored, and said so once.
TEST_F(HintsTest, UnknownReportForm) {
  dir_.WriteFile("WORK/PROG.BAS", "BC-ERROR: Syntax error\r\n");
  ZelResult plain = Run({"PROG", "/C"});
  for (const char* value : {"1", "GNU2"}) {
    SCOPED_TRACE(value);
    ZelResult result = Run({"PROG", "/C"}, {{"ZEL_REPORT", value}});
    EXPECT_EQ(result.output, plain.output);
    EXPECT_EQ(result.exitStatus, plain.exitStatus);
    EXPECT_EQ(result.errors, std::string("zel: ZEL_REPORT=") + value +
                                 " is ignored: the one form known is gnu, which also writes each error on "
                                 "standard error as FILE:LINE: error: MESSAGE, for editors\n");
  }
  EXPECT_EQ(Run({"PROG", "/C"}, {{"ZEL_REPORT", ""}}).errors, "");
}

TEST_F(HintsTest, CannotExecute) {
  dir_.WriteFile("WORK/PROG.BAS", "PRINT 1\r\n");
  dir_.MakeDirectory("OTHER");
  dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "OTHER/BC.EXE");
  dir_.MakeDirectory("NOEXEC");
  dir_.WriteFile("NOEXEC/BC.EXE", "not a program");
  chmod(dir_.Host("NOEXEC/BC.EXE").c_str(), 0644);
  dir_.MakeDirectory("BATCH");
  dir_.WriteFile("BATCH/BC.BAT", "@echo off\r\n");
  std::string echo = "BC PROG,,PROG,\r\n\r\n\r\nCan't Execute : BC\r\n";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string hint;
  } cases[] = {
      // The tools' directory lies on no drive: C: is only the project.
      {"PATH outside the drives",
       {{"ZEL_DRIVES", "C=" + dir_.Host("WORK")}, {"PATH", dir_.Host("OTHER") + ":" + dir_.Host("BIN")}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\, and PATH is empty; the host PATH "
       "directories " + dir_.Host("OTHER") + " " + dir_.Host("BIN") +
           " lie outside the mapped drives\n"},
      {"a directory DOS cannot name",
       {{"PATH", dir_.Host("BIN") + "/long_directory:" + dir_.Host("BATCH") + "/x"}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\WORK, then along PATH (C:\\BATCH\\X); the host "
       "PATH directories " + dir_.Host("BIN") + "/long_directory" +
           " have names DOS cannot hold\n"},
      // The interpreter gets the names found nowhere: it counts only when
      // COMSPEC names one.
      {"COMSPEC names a missing interpreter",
       {{"PATH", dir_.Host("OTHER") + "/x"}, {"COMSPEC", "C:\\NONE\\COMMAND.COM"}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\WORK, then along PATH (C:\\OTHER\\X); the "
       "command interpreter C:\\NONE\\COMMAND.COM, which gets the names found nowhere, could not be started\n"},
      {"a PATH of only colons", {{"PATH", ":::"}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\WORK, and PATH is empty\n"},
      {"not executable", {{"PATH", dir_.Host("NOEXEC")}},
       "zel: C:\\NOEXEC\\BC.EXE (" + dir_.Host("NOEXEC/BC.EXE") +
           ") could not be started: the host does not let it run (is it executable?)\n"},
      {"a batch file without COMSPEC", {{"PATH", dir_.Host("BATCH")}},
       "zel: C:\\BATCH\\BC.BAT is a batch file, and COMSPEC names no command interpreter to run it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelResult result = Run({"PROG"}, c.environment);
    EXPECT_EQ(result.output, echo);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.errors, c.hint);
  }
  // The built program is looked for only where its name points.
  ZelResult run = Run({"PROG", "/C", "/RUN"});
  EXPECT_EQ(run.exitStatus, driverError);
  EXPECT_EQ(run.output.substr(run.output.rfind("\r\n\r\n")), "\r\n\r\nCan't Execute : C:\\WORK\\PROG\r\n");
  EXPECT_EQ(run.errors,
            "zel: C:\\WORK\\PROG was looked for as PROG.COM, PROG.EXE and PROG.BAT in C:\\WORK\\\n");
}

}  // namespace
}  // namespace e2e
}  // namespace zel
