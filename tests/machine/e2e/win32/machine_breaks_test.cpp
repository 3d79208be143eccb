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

}  // namespace
}  // namespace e2e
}  // namespace zel
