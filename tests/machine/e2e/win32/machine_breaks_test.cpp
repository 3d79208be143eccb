// A program that never ends, stopped from the console: Ctrl-C reaches
// every program of the console, and the machine ends the DOS program as
// Ctrl-C ends a Windows child. The console's close, log-off and shut-down
// events cannot be sent from a program, so only Ctrl-C is tried here; a
// program that waits for input is the hostile programs' test.
#include <string>
#include <vector>

#include "e2e/win32/running_zel.h"
#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

const std::string neverEnds("\xB4\x02\xB2\x21\xCD\x21\xEB\xFE", 8);  // MOV AH,2; MOV DL,'!'; INT 21h; JMP $

// Ctrl-C ends the program as it ends a host child: the program's end is an
// abnormal one, and the command goes on to end with 16; ZEL.EXE in the
// machine does not go on to its next tool, nor does zel. Ctrl-C comes once
// the program runs (it writes "!" first), not after a time that a loaded
// machine could take to start it.
TEST_F(MachineTest, AProgramThatNeverEndsStopsAtCtrlC) {
  Program("LOOP.COM", neverEnds);
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/BIN/BC.COM", neverEnds);
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  Tool("../ZEL.EXE", "ZEL.EXE");
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
  } cases[] = {
      {DOSRUN_BINARY, {"LOOP.COM"}},
      {DOSRUN_BINARY, {"ZEL.EXE", "PROG"}},
      {ZEL_BINARY, {"PROG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.arguments[0]);
    ZelRun run;
    run.program = c.program;
    run.directory = dir_.Host("C");
    run.arguments = c.arguments;
    run.unset = {"COMSPEC"};
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")}, {"PATH", "C:\\BIN"}};
    ChildSetup onTheConsole;
    onTheConsole.console = true;
    RunningZel running(run, onTheConsole);
    ASSERT_TRUE(running.WaitForOutput("!"));
    running.CtrlC();
    EXPECT_EQ(running.Finish().exitStatus, 16);
  }
  EXPECT_FALSE(dir_.Exists("C/ZEL.$$$"));  // no link was started
}

// DOS tools beside one another, each in a worker: Ctrl-C at the console
// stops every one, and the run ends as one tool at a time ends after
// Ctrl-C, with the first tool's end the abnormal one. Ctrl-C comes once a
// tool runs (it makes STARTED first).
TEST_F(MachineTest, DosToolsBesideOneAnotherStopAtCtrlC) {
  const std::string startsAndNeverEnds(
      "\xB4\x3C\x31\xC9\xBA\x0B\x01\xCD\x21"  // MOV AH,3Ch; XOR CX,CX; MOV DX,10Bh; INT 21h
      "\xEB\xFE"                              // JMP $
      "STARTED",                               // 10B
      18);
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/BIN/BC.COM", startsAndNeverEnds + std::string(1, '\0'));
  for (const char* name : {"A", "B", "C"}) dir_.WriteFile(std::string("C/") + name + ".BAS", "END\r\n");
  ZelRun run;
  run.directory = dir_.Host("C");
  run.arguments = {"A", "B", "C"};
  run.unset = {"COMSPEC"};
  run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")}, {"PATH", "C:\\BIN"}, {"ZEL_JOBS", "8"}};
  ChildSetup onTheConsole;
  onTheConsole.console = true;
  RunningZel running(run, onTheConsole);
  for (int waited = 0; waited < 600 && !dir_.Exists("C/STARTED"); ++waited) Sleep(100);
  ASSERT_TRUE(dir_.Exists("C/STARTED"));
  running.CtrlC();
  ZelResult result = running.Finish();
  EXPECT_EQ(result.output, "BC A,,A,\r\n\r\n\r\nCan't read : A.LST\r\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.exitStatus, 16);
  EXPECT_FALSE(dir_.Exists("C/ZEL.$$$"));  // no link was started
}

}  // namespace
}  // namespace e2e
}  // namespace zel
