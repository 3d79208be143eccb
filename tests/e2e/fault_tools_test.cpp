// Programs the driver runs, failing in the ways programs fail: killed by a
// signal, removing their own source, not startable at all; and the order
// in which tools are looked for.
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "e2e/fault_fixture.h"

namespace zel {
namespace e2e {
namespace {

const std::string listing = " 0030   0001    PRINT 1\r\n               ^\a Syntax error\r\n";
const std::string bcFailed = "BC PROG,,PROG,\r\n\r\n\r\n";  // echo, empty line, no output, empty line

class FaultToolsTest : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    Keep("C/WORK/PROG.BAS", "PRINT 1\r\n");
  }
  void UseFaulty(const std::string& tool) const { dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/BIN/" + tool); }
};

TEST_F(FaultToolsTest, AToolKilledByASignalFailsTheRun) {
  const std::string report = "C:\\WORK\\PROG.BAS (1) Syntax error\r\n";
  struct Case {
    const char* name;
    const char* tool;  // the program replaced by the faulty tool
    std::vector<std::string> arguments;
    int signal;
    bool listing;
    std::string output;
    std::string files;  // what C:\WORK holds afterwards
  } cases[] = {
      {"compiler, with its listing", "BC.EXE", {"PROG", "/B"}, SIGKILL, true,
       bcFailed + report + "$BC_ERROR$\r\n", "A.OBJ\nPROG.BAS\nPROG.LST\n"},
      {"compiler, no listing", "BC.EXE", {"PROG", "/B"}, SIGTERM, false,
       bcFailed + "Can't read : PROG.LST\r\n", "A.OBJ\nPROG.BAS\n"},
      {"compiler, Ctrl-C", "BC.EXE", {"PROG", "/B"}, SIGINT, true, bcFailed + report + "$BC_ERROR$\r\n",
       "A.OBJ\nPROG.BAS\nPROG.LST\n"},
      {"assembler", "MASM.EXE", {"UTIL.ASM"}, SIGKILL, false, "MASM UTIL;\r\n$MASM_ERROR$\r\n",
       "A.OBJ\nPROG.BAS\nPROG.OBJ\nUTIL.ASM\n"},
      {"linker", "LINK.EXE", {"A.OBJ"}, SIGTERM, false, "LINK @ZEL.$$$\r\n", "A.OBJ\nPROG.BAS\nPROG.OBJ\nZEL.$$$\n"},
      {"the program after /RUN", "", {"A.OBJ", "/C", "/RUN", "X"}, SIGKILL, false, "C:\\WORK\\A X \r\n",
       "A.EXE\nA.OBJ\nPROG.BAS\nPROG.OBJ\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // the stand-in tools again, and the source
    Keep("C/WORK/A.OBJ", "ZELOBJ A\n");
    bool assembler = c.arguments[0] == "UTIL.ASM";
    if (assembler) Keep("C/WORK/UTIL.ASM", "; util\r\n");
    dir_.WriteFile("C/WORK/PROG.OBJ", "old object");  // only a failed compile removes it
    if (c.tool[0] != 0) {
      UseFaulty(c.tool);
    } else {
      dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/WORK/A.EXE");
    }
    Environment tool = {{"FAULTY_SIGNAL", std::to_string(c.signal)}};
    if (c.listing) tool.push_back({"FAULTY_LISTING", Fixture("listing.bin", listing)});
    ZelResult result = Run(c.arguments, tool);
    EXPECT_EQ(result.output, c.output);
    // Never 0: a tool that did not end by itself left no status to hand on.
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(Entries("C/WORK"), c.files);
    ExpectKeptFiles();
    for (const char* made : {"PROG.LST", "PROG.OBJ", "ZEL.$$$", "A.EXE", "UTIL.ASM"}) {
      remove(dir_.Host(std::string("C/WORK/") + made).c_str());
    }
    kept_.erase("C/WORK/UTIL.ASM");
  }
}

// The stand-in compiler checks every write and the close of its files: one
// that fails (a full disk) fails the compile, so that the driver removes
// what it left and no cut object is linked.
TEST_F(FaultToolsTest, TheStandInCompilerFailsWhenItCannotWriteItsFiles) {
  const std::string compiled = "BC PROG,,PROG,\r\n\r\n" + std::string(bcBanner);
  struct Case {
    const char* name;
    Environment fault;
    std::string said;  // what the compiler says after its banner
  } cases[] = {
      {"object, disk full", {{"ZEL_FAULT_WRITE", "PROG.OBJ"}}, "0 error(s) in PROG.BAS\r\nCannot write PROG.OBJ\r\n"},
      {"object, disk full after a few bytes", {{"ZEL_FAULT_WRITE", "PROG.OBJ:5"}},
       "0 error(s) in PROG.BAS\r\nCannot write PROG.OBJ\r\n"},
      {"object, late error at the close", {{"ZEL_FAULT_CLOSE", "PROG.OBJ"}},
       "0 error(s) in PROG.BAS\r\nCannot write PROG.OBJ\r\n"},
      {"listing", {{"ZEL_FAULT_WRITE", "PROG.LST:10"}}, "Cannot write PROG.LST\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Environment fault = c.fault;
    fault.push_back({"ZEL_FAULT_PROGRAM", "BC.EXE"});
    ZelResult result = RunWithFault({"PROG"}, fault);
    EXPECT_EQ(result.output, compiled + c.said + "\r\n$BC_ERROR$\r\n");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_FALSE(Exists("C/WORK/PROG.OBJ"));
    EXPECT_FALSE(Exists("C/WORK/ZEL.$$$"));
    remove(dir_.Host("C/WORK/PROG.LST").c_str());
    ExpectKeptFiles();
  }
}

// A run stopped while a tool works: by the terminal (SIGINT and SIGQUIT
// reach the whole process group) or told to end (SIGTERM and SIGHUP reach
// the driver, which passes them on). The driver waits for the tool, removes
// the half object it left, and ends as after a tool that did not end
// normally, also when the tool caught the signal and ended well.
TEST_F(FaultToolsTest, AStopSignalWhileAToolRunsLeavesNoHalfObject) {
  UseFaulty("BC.EXE");
  struct Case {
    const char* name;
    int signal;
    bool wholeGroup;  // as a terminal signals; else the driver alone
    bool caught;      // the tool catches it and ends with status 0
  } cases[] = {
      {"Ctrl-C", SIGINT, true, false},
      {"quit", SIGQUIT, true, false},
      {"terminate", SIGTERM, false, false},
      {"hang-up", SIGHUP, false, false},
      {"Ctrl-C, caught by the tool", SIGINT, true, true},
      {"terminate, caught by the tool", SIGTERM, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ready = dir_.Host("ready");
    Environment tool = {{"FAULTY_OBJECT", "ZELOBJ PRO"}, {"FAULTY_READY", ready}, {"FAULTY_WAIT", "1"}};
    if (c.caught) tool.push_back({"FAULTY_TRAP", "1"});
    RunningZel zel(RunOf({"PROG"}, tool));
    ASSERT_TRUE(WaitForFile(ready));
    kill(c.wholeGroup ? -zel.Pid() : zel.Pid(), c.signal);
    ZelResult result = zel.Finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.output, bcFailed + "Can't read : PROG.LST\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\n");
    remove(ready.c_str());
  }
  ExpectKeptFiles();
}

// Tools start with the signal actions the driver was started with,
// whatever the driver does with them itself.
TEST_F(FaultToolsTest, ToolsStartWithTheSignalActionsTheDriverWasStartedWith) {
  dir_.CopyIn(ZEL_TOOLS_DIR "/recorder", "C/BIN/BC.EXE");
  struct Case {
    const char* shell;  // run before zel
    const char* ignored;
  } cases[] = {{"", "ignored=\n"}, {"trap '' INT PIPE; ", "ignored= INT PIPE\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell);
    ZelRun run = RunOf({"-c", std::string(c.shell) + "exec \"$0\" \"$@\"", ZEL_BINARY, "PROG", "/C"},
                       {{"ZEL_RECORD", dir_.Host("record.txt")}, {"ZEL_RECORD_SIGNALS", "1"}});
    run.program = "/bin/sh";
    ZelResult result = RunZel(run);
    EXPECT_EQ(result.exitStatus, 0);
    std::string record = Read("record.txt");
    EXPECT_EQ(record.substr(record.find("ignored=")), c.ignored);
    remove(dir_.Host("record.txt").c_str());
  }
  ExpectKeptFiles();
}

// A failed assembly leaves no object file either: neither the part of one
// that the assembler wrote nor one of an earlier build.
TEST_F(FaultToolsTest, AFailedAssemblyLeavesNoObject) {
  Keep("C/WORK/UTIL.ASM", "; MASM-ERROR: bad\r\n");
  const std::string stale = "ZELOBJ UTIL.ASM\n";
  struct Case {
    const char* name;
    Environment tool;
    bool faulty;
    std::string output;
    int status;
  } cases[] = {
      {"half an object, then a failure", {{"FAULTY_OBJECT", "ZELOBJ U"}}, true, "MASM UTIL;\r\n$MASM_ERROR$\r\n", 2},
      {"half an object, then killed", {{"FAULTY_OBJECT", "ZELOBJ U"}, {"FAULTY_SIGNAL", std::to_string(SIGKILL)}},
       true, "MASM UTIL;\r\n$MASM_ERROR$\r\n", driverError},
      {"errors, and an object of an earlier build", {}, false,
       "MASM UTIL;\r\nStand-in assembler (test tool of the Zelmor project)\r\nUTIL.ASM(1): error: bad\r\n"
       "$MASM_ERROR$\r\n",
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();  // the stand-in tools again
    if (c.faulty) UseFaulty("MASM.EXE");
    dir_.WriteFile("C/WORK/UTIL.OBJ", stale);
    ZelResult result = Run({"UTIL.ASM", "/B"}, c.tool);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\nUTIL.ASM\n");
  }
  ExpectKeptFiles();
}

TEST_F(FaultToolsTest, ACompilerThatRemovesItsOwnSource) {
  UseFaultyCompiler();
  kept_.erase("C/WORK/PROG.BAS");
  Environment tool = {{"FAULTY_REMOVE_SOURCE", "BAS"}, {"FAULTY_LISTING", Fixture("listing.bin", listing)}};
  ZelResult result = Run({"PROG"}, tool);
  // The source is found nowhere when the report names it: the report shows
  // the directory it was compiled in.
  EXPECT_EQ(result.output, bcFailed + "C:\\WORK\\ (1) Syntax error\r\n$BC_ERROR$\r\n");
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(Entries("C/WORK"), "PROG.LST\n");

  // One that succeeds all the same: the run goes on with what is there.
  dir_.WriteFile("C/WORK/PROG.BAS", "PRINT 1\r\n");
  Keep("C/WORK/PROG.OBJ", "ZELOBJ PROG\n");
  tool.push_back({"FAULTY_STATUS", "0"});
  result = Run({"PROG", "/B"}, tool);
  EXPECT_EQ(result.output, bcFailed + LinkedOk());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Entries("C/WORK"), "PROG.EXE\nPROG.OBJ\n");
  result = Run({"PROG"});
  EXPECT_EQ(result.output, "\r\nCan't find : PROG.BAS\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  ExpectKeptFiles();
}

TEST_F(FaultToolsTest, AToolThatCannotBeStarted) {
  struct Case {
    const char* name;
    std::string bytes;  // the contents of BC.EXE, or "" for a directory
    mode_t mode;
  } cases[] = {
      {"no execute permission", "#!/bin/sh\nexit 0\n", 0644},
      {"not a program", std::string("MZ\0\0garbage\x90\x90", 13), 0755},
      {"a directory", "", 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bc = dir_.Host("C/BIN/BC.EXE");
    remove(bc.c_str());
    if (c.bytes.empty()) {
      dir_.MakeDirectory("C/BIN/BC.EXE");
    } else {
      dir_.WriteFile("C/BIN/BC.EXE", c.bytes);
    }
    chmod(bc.c_str(), c.mode);
    ZelResult result = Run({"PROG"});
    EXPECT_EQ(result.output, bcFailed + "Can't Execute : BC\r\n");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\n");
    ExpectKeptFiles();
  }
}

// As on DOS, a tool in the current directory (the source's, while it is
// compiled) comes before the one on PATH.
TEST_F(FaultToolsTest, ToolsAreLookedForInTheCurrentDirectoryFirst) {
  dir_.MakeDirectory("C/SRC");
  Keep("C/SRC/UTIL.BAS", "PRINT 2\r\n");
  dir_.CopyIn(ZEL_TOOLS_DIR "/recorder", "C/SRC/BC.COM");
  ZelResult result = Run({"C:\\SRC\\UTIL", "/C"}, {{"ZEL_RECORD", dir_.Host("record.txt")}});
  EXPECT_EQ(result.output, "BC UTIL,,UTIL,\r\n\r\n\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Read("record.txt"), "cwd=" + dir_.Host("C/SRC") + "\ncmdline=[UTIL,,UTIL,]\nargc=1\narg1=[UTIL,,UTIL,]\n");
  ExpectKeptFiles();
}

}  // namespace
}  // namespace e2e
}  // namespace zel
