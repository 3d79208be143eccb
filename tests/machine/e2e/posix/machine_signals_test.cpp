// A program that never ends, stopped from outside: Ctrl-C and the signals
// that end a run, sent to dosrun as a terminal or the system sends them.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

const std::string neverEnds("\xEB\xFE", 2);  // JMP $

// Starts dosrun with these arguments, sends it a signal after 300 ms and
// gives its exit status (-1 when a signal ended it).
int StatusAfterSignal(const std::string& directory, const std::vector<std::string>& arguments, int signal,
                      const std::string& path = "") {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("ZEL_DRIVES", ("C=" + directory).c_str(), 1);
    if (!path.empty()) setenv("PATH", path.c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<char*> argv = {const_cast<char*>(DOSRUN_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(DOSRUN_BINARY, argv.data());
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

}  // namespace
}  // namespace e2e
}  // namespace zel
