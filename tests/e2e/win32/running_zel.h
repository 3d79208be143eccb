// A zel run that goes on while a test acts on it (Windows), with its
// output read as it comes: RunZel is one that the test only waits for. Also
// what every run under Wine starts from: the drives made real and the
// child's command line, directory and environment.
#ifndef ZEL_TESTS_E2E_WIN32_RUNNING_ZEL_H
#define ZEL_TESTS_E2E_WIN32_RUNNING_ZEL_H

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/zel_runner.h"
#include "support/win32/shared_console.h"

namespace zel {
namespace e2e {

struct PreparedRun {
  std::string program;  // Windows path
  std::string commandLine;
  std::string directory;
  std::vector<char> environment;  // the block CreateProcess takes
  bool hostRootMoved = false;     // Z: is not the host root until the drives are given back
};
// Maps the run's drives (support/win32/wine_drives.h) and makes what the
// child starts with.
PreparedRun PrepareRun(const ZelRun& run);

// What else the child starts with.
struct ChildSetup {
  bool inputPipe = false;  // standard input a pipe the test holds open (Input writes to it)
  std::string inputFile;   // else this Windows file as standard input (empty: NUL)
  bool console = false;    // on a console of the test's own, which CtrlC reaches
  bool oneOutput = false;  // standard error the pipe of standard output (as 2>&1)
};

// Every wait of a run ends after this long, and a run that is still going
// then is ended: a test that would hang fails instead.
constexpr DWORD runTimeLimitMilliseconds = 60000;

class RunningZel {
 public:
  explicit RunningZel(const ZelRun& run, const ChildSetup& setup = {});
  ~RunningZel();  // a run not finished is ended
  RunningZel(const RunningZel&) = delete;
  RunningZel& operator=(const RunningZel&) = delete;

  // Waits until zel's standard output holds `text`; false when zel ended
  // (or the time ran out) before.
  bool WaitForOutput(const std::string& text);
  // Writes to the standard input pipe, which stays open until the end of
  // the object, also while Finish waits.
  void Input(const std::string& bytes);
  // Ctrl-C at the console (ChildSetup::console), as a user presses it.
  void CtrlC() const;
  // Waits for zel's end and for the end of both streams.
  ZelResult Finish();

 private:
  void Read(HANDLE pipe, std::string* into);

  std::unique_ptr<testing::SharedConsole> console_;
  PreparedRun prepared_;
  PROCESS_INFORMATION child_ = {};
  HANDLE input_ = nullptr;  // the writing end of the input pipe
  std::mutex mutex_;
  std::condition_variable grown_;
  int streamsOpen_ = 2;
  std::thread outputReader_;
  std::thread errorReader_;
  bool finished_ = false;
  DWORD deadline_ = 0;  // GetTickCount
  ZelResult result_{"", "", -1, 0};
};

}  // namespace e2e
}  // namespace zel

#endif
