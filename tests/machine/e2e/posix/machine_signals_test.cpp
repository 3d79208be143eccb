// A program that never ends, stopped from outside: Ctrl-C and the signals
// that end a run, sent to dosrun and zel as a terminal or the system sends
// them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/posix/running_zel.h"
#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

using std::string;

const string neverEnds("\xB4\x02\xB2\x21\xCD\x21\xEB\xFE", 8);  // MOV AH,2; MOV DL,'!'; INT 21h; JMP $

// Starts dosrun with these arguments, sends it a signal once the program
// runs (it writes "!" first) and gives its exit status (-1 when a signal
// ended it). Waiting for the mark, not for a time, keeps a loaded machine
// from sending the signal before the program started.
int StatusAfterSignal(const std::string& directory, const std::vector<std::string>& arguments, int signal,
                      const std::string& path = "") {
  int output[2];
  if (pipe(output) != 0) return -3;
  pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("ZEL_DRIVES", ("C=" + directory).c_str(), 1);
    if (!path.empty()) setenv("PATH", path.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(output[1], 1);
    close(output[0]);
    std::vector<char*> argv = {const_cast<char*>(DOSRUN_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(DOSRUN_BINARY, argv.data());
    _exit(127);
  }
  close(output[1]);
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char byte = 0;
  while (byte != '!' && std::chrono::steady_clock::now() < giveUp) {
    struct pollfd ready = {output[0], POLLIN, 0};
    if (poll(&ready, 1, 100) == 1 && read(output[0], &byte, 1) != 1) break;  // the end of its output
  }
  close(output[0]);
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != 0) return -2;  // ended before the signal
  kill(child, signal);
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ctrl-C ends the program as it ends a host child: the program's end is an
// abnormal one, and the command goes on to end with 16. A signal that ends
// the run ends every program of it: ZEL.EXE does not go on to its next tool.
TEST_F(MachineTest, AProgramThatNeverEndsStopsAtCtrlCOrTheEndOfTheRun) {
  Program("LOOP.COM", neverEnds);
  EXPECT_EQ(StatusAfterSignal(dir_.Host("C"), {"LOOP.COM"}, SIGINT), 16);
  EXPECT_EQ(StatusAfterSignal(dir_.Host("C"), {"LOOP.COM"}, SIGTERM), 16);
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/BIN/BC.COM", neverEnds);
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  Tool("../ZEL.EXE", "ZEL.EXE");
  EXPECT_EQ(StatusAfterSignal(dir_.Host("C"), {"ZEL.EXE", "PROG"}, SIGTERM, "C:\\BIN"), 16);
  EXPECT_FALSE(dir_.Exists("C/ZEL.$$$"));  // no link was started
}

// DOS tools beside one another, each in a worker of its own: Ctrl-C (the
// terminal's, to the whole process group) or an end from the system (to
// the driver, which hands it on) stops every one, and the run ends as one
// tool at a time ends, with no process of it left.
TEST_F(MachineTest, DosToolsBesideOneAnotherStopAtASignal) {
  // Creates READY.TMP in its directory, then loops.
  const string readyThenLoop(
      "\xB4\x3C\x31\xC9\xBA\x0D\x01\xCD\x21"  // MOV AH,3Ch; XOR CX,CX; MOV DX,10Dh; INT 21h
      "\xEB\xFE\x90\x90"                        // JMP $
      "READY.TMP\0",                             // 10D
      23);
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/BIN/BC.COM", readyThenLoop);
  const char* sources[] = {"A", "B", "C"};
  for (const char* name : sources) {
    dir_.MakeDirectory(std::string("C/") + name);
    dir_.WriteFile(std::string("C/") + name + "/" + name + ".BAS", "END\r\n");
  }
  for (bool wholeGroup : {true, false}) {
    SCOPED_TRACE(wholeGroup ? "Ctrl-C" : "terminate");
    ZelRun run;
    run.directory = dir_.Host("C");
    run.arguments = {"A\\A", "B\\B", "C\\C"};
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")}, {"PATH", "C:\\BIN"}, {"ZEL_JOBS", "8"}};
    RunningZel zel(run);
    for (const char* name : sources) ASSERT_TRUE(WaitForFile(dir_.Host(std::string("C/") + name + "/READY.TMP")));
    kill(wholeGroup ? -zel.Pid() : zel.Pid(), wholeGroup ? SIGINT : SIGTERM);
    ZelResult result = zel.Finish();
    EXPECT_EQ(result.output, "BC A,,A,\r\n\r\n\r\nCan't read : A.LST\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exitStatus, 16);
    EXPECT_NE(kill(-zel.Pid(), 0), 0) << "a process of the run is left";
    for (const char* name : sources) remove(dir_.Host(std::string("C/") + name + "/READY.TMP").c_str());
  }
}

// A signal that ends the run, sent while a DOS program's host child runs,
// ends the child and then the DOS program: it does not go on after its
// EXEC (RUNNER.EXE would write the child's status).
TEST_F(MachineTest, AStopSignalWhileADosProgramsHostChildRunsEndsThemBoth) {
  dir_.MakeDirectory("C/TOOLS");
  dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/TOOLS/HOST.EXE");
  Tool("RUNNER.EXE", "RUNNER.EXE");
  ZelRun run;
  run.program = DOSRUN_BINARY;
  run.directory = dir_.Host("C");
  run.arguments = {"RUNNER.EXE", "C:\\STATUS.TXT", "C:\\TOOLS\\HOST.EXE"};
  run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")}, {"ZEL_HOST_EXEC", dir_.Host("C/TOOLS")},
                     {"FAULTY_READY", dir_.Host("READY")}, {"FAULTY_WAIT", "1"}};
  RunningZel dosrun(run);
  ASSERT_TRUE(WaitForFile(dir_.Host("READY")));
  kill(dosrun.Pid(), SIGTERM);
  ZelResult result = dosrun.Finish();
  EXPECT_EQ(result.exitStatus, 16);
  EXPECT_FALSE(dir_.Exists("C/STATUS.TXT"));
}

}  // namespace
}  // namespace e2e
}  // namespace zel
