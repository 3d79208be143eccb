// A zel run that goes on while a test acts on it (POSIX hosts only): zel in
// a process group of its own, so that a test can signal it as a terminal
// signals a job, with its output read as it comes.
#ifndef ZEL_TESTS_E2E_POSIX_RUNNING_ZEL_H
#define ZEL_TESTS_E2E_POSIX_RUNNING_ZEL_H

#include <sys/types.h>

#include <string>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {

// How zel's standard output is given to it.
struct OutputPipe {
  bool readerGone = false;  // a pipe whose reading end is closed before zel starts
  int capacity = 0;         // the pipe's size in bytes (0: the host's default)
};

// What else the child starts with.
struct ChildSetup {
  bool inputPipe = false;       // standard input a pipe the test holds open (Input writes to it)
  std::string inputFile;        // else this host file as standard input (empty: /dev/null)
  long long fileSizeLimit = 0;  // bytes, as ulimit -f sets it (0: none)
};

// Every wait of a run ends after this long, and a run that is still going
// then is killed: a test that would hang fails instead.
constexpr int runTimeLimitSeconds = 60;

class RunningZel {
 public:
  explicit RunningZel(const ZelRun& run, const OutputPipe& output = {}, const ChildSetup& setup = {});
  ~RunningZel();  // a run not finished is killed
  RunningZel(const RunningZel&) = delete;
  RunningZel& operator=(const RunningZel&) = delete;

  // zel's process id, which is also its process group's.
  pid_t Pid() const { return pid_; }
  // Reads zel's output until its standard error holds `text`; false when
  // zel ended (or the time ran out) before.
  bool WaitForErrors(const std::string& text);
  // The same for standard output.
  bool WaitForOutput(const std::string& text);
  // Writes to the standard input pipe (ChildSetup::inputPipe), which stays
  // open until CloseInput or the end of the object, also while Finish waits.
  void Input(const std::string& bytes);
  void CloseInput();
  // Waits, reading nothing, until zel ended or sleeps waiting for room to
  // write its output (seen in /proc; when that cannot be read, for half a
  // second).
  void WaitUntilStuck();
  // Reads both streams to their end and waits for zel.
  ZelResult Finish();

 private:
  // Reads what is there, waiting at most `milliseconds`; false at the end.
  bool ReadSome(int milliseconds);
  bool WaitFor(const std::string& text, const std::string& stream);

  pid_t pid_ = -1;
  int output_ = -1;
  int errors_ = -1;
  int input_ = -1;  // the writing end of the input pipe
  bool finished_ = false;
  long long deadline_ = 0;  // monotonic milliseconds
  ZelResult result_{"", "", -1, 0};
};

// Waits until a host file exists; false when the time ran out.
bool WaitForFile(const std::string& hostPath);

}  // namespace e2e
}  // namespace zel

#endif
