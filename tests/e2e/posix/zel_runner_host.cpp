// The end-to-end runner on a POSIX host: fork and exec, with both output
// pipes read to their end, and a run that hangs ended after a time limit.
#include "e2e/zel_runner.h"
#include "e2e/posix/running_zel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zel {
namespace e2e {

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

void RunShell(const std::string& command) {
  if (system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& each : names) {
    if (each == name) return true;
  }
  return false;
}

// The child's environment: the inherited one, less ZEL_DRIVES and the
// variables to unset or replace, then the replacements.
std::vector<std::string> ChildEnvironment(const ZelRun& run) {
  std::vector<std::string> dropped = run.unset;
  dropped.push_back("ZEL_DRIVES");
  for (const auto& setting : run.environment) dropped.push_back(setting.first);
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Listed(dropped, NameOf(*entry))) entries.push_back(*entry);
  }
  for (const auto& setting : run.environment) entries.push_back(setting.first + "=" + setting.second);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: a process group of its own, the working directory, the
// standard streams, the limit on file sizes, then zel.
[[noreturn]] void StartChild(const std::string& directory, int inputFd, int outputFd, int errorFd,
                             const ChildSetup& setup, char** argv, char** envp) {
  setpgid(0, 0);
  int input = inputFd >= 0 ? inputFd : open(setup.inputFile.empty() ? "/dev/null" : setup.inputFile.c_str(), O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0 || dup2(outputFd, 1) < 0 || dup2(errorFd, 2) < 0) _exit(126);
  if (setup.fileSizeLimit > 0) {
    struct rlimit limit = {static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  execve(argv[0], argv, envp);
  _exit(127);
}

long long Now() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void MakePipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

TempDosDirectory::TempDosDirectory() {
  char pattern[] = "/tmp/ZEXXXXXX";  // an 8.3 name, so that the DOS view can name it
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempDosDirectory::~TempDosDirectory() {
  std::string command = "chmod -R u+rwx " + Quoted(root_) + " 2>/dev/null; rm -rf " + Quoted(root_);
  if (system(command.c_str()) != 0) {
    // nothing more to do in a destructor
  }
}

void TempDosDirectory::MakeDirectory(const std::string& relative) const {
  RunShell("mkdir -p " + Quoted(Host(relative)));
}

bool TempDosDirectory::Exists(const std::string& relative) const {
  struct stat info;
  return stat(Host(relative).c_str(), &info) == 0;
}

bool TempDosDirectory::SetModificationTime(const std::string& relative, long long hostSeconds) const {
  struct timeval times[2] = {{static_cast<time_t>(hostSeconds), 0}, {static_cast<time_t>(hostSeconds), 0}};
  return utimes(Host(relative).c_str(), times) == 0;
}

std::string TempDosDirectory::CopyIn(const std::string& hostFile, const std::string& relative) const {
  RunShell("cp " + Quoted(hostFile) + " " + Quoted(Host(relative)));
  return Host(relative);
}

std::string ToolDirectory(const std::string& hostDirectory) { return hostDirectory; }

RunningZel::RunningZel(const ZelRun& run, const OutputPipe& outputPipe, const ChildSetup& setup) {
  std::vector<std::string> argvTexts;
  argvTexts.push_back(run.program.empty() ? std::string(ZEL_BINARY) : run.program);
  for (const std::string& argument : run.arguments) argvTexts.push_back(argument);
  std::vector<std::string> envTexts = ChildEnvironment(run);
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<char*> envp = Pointers(envTexts);

  int outputPipe_[2];
  int errorPipe[2];
  MakePipe(outputPipe_);
  MakePipe(errorPipe);
  int inputPipe[2] = {-1, -1};
  if (setup.inputPipe) MakePipe(inputPipe);
  if (outputPipe.capacity > 0) fcntl(outputPipe_[1], F_SETPIPE_SZ, outputPipe.capacity);
  if (outputPipe.readerGone) {
    close(outputPipe_[0]);
    outputPipe_[0] = -1;
  }
  deadline_ = Now() + runTimeLimitSeconds * 1000LL;
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    StartChild(run.directory, inputPipe[0], outputPipe_[1], errorPipe[1], setup, argv.data(), envp.data());
  }
  setpgid(pid_, pid_);  // also here, so that the group exists when fork returns
  close(outputPipe_[1]);
  close(errorPipe[1]);
  if (setup.inputPipe) {
    close(inputPipe[0]);
    input_ = inputPipe[1];
  }
  output_ = outputPipe_[0];
  errors_ = errorPipe[0];
}

RunningZel::~RunningZel() {
  CloseInput();
  if (finished_) return;
  kill(-pid_, SIGKILL);
  Finish();
}

void RunningZel::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void RunningZel::Input(const std::string& bytes) {
  if (input_ >= 0 && write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("write to the input pipe failed");
  }
}

bool RunningZel::ReadSome(int milliseconds) {
  struct pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
  std::string* targets[2] = {&result_.output, &result_.errors};
  if (output_ < 0 && errors_ < 0) return false;
  int ready = poll(fds, 2, milliseconds);
  if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
  for (int i = 0; i < 2 && ready > 0; ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
    if (count > 0) {
      targets[i]->append(buffer, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      close(fds[i].fd);
      (i == 0 ? output_ : errors_) = -1;
    }
  }
  return output_ >= 0 || errors_ >= 0;
}

bool RunningZel::WaitFor(const std::string& text, const std::string& stream) {
  while (stream.find(text) == std::string::npos) {
    long long left = deadline_ - Now();
    if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
  }
  return true;
}

bool RunningZel::WaitForErrors(const std::string& text) { return WaitFor(text, result_.errors); }

bool RunningZel::WaitForOutput(const std::string& text) { return WaitFor(text, result_.output); }

namespace {

// True when the process sleeps in a call that waits for a descriptor.
bool WaitsForADescriptor(pid_t pid, bool& known) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  known = static_cast<bool>(in >> number);
  const long waits[] = {
#ifdef SYS_poll
      SYS_poll,
#endif
#ifdef SYS_select
      SYS_select,
#endif
      SYS_ppoll, SYS_pselect6, SYS_write};
  for (long each : waits) {
    if (number == each) return true;
  }
  return false;
}

}  // namespace

void RunningZel::WaitUntilStuck() {
  long long giveUp = Now() + 500;
  for (;;) {
    siginfo_t ended = {};
    if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
      return;  // zel ended (it is waited for later)
    }
    bool known = false;
    if (WaitsForADescriptor(pid_, known) || Now() >= deadline_ || (!known && Now() >= giveUp)) return;
    usleep(1000);
  }
}

ZelResult RunningZel::Finish() {
  for (;;) {
    long long left = deadline_ - Now();
    if (left <= 0) {
      kill(-pid_, SIGKILL);  // a run that hangs ends here, with all it holds
      while (ReadSome(1000)) {
      }
      break;
    }
    if (!ReadSome(static_cast<int>(left))) break;
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  finished_ = true;
  if (WIFEXITED(status)) result_.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  return result_;
}

ZelResult RunZel(const ZelRun& run) { return RunningZel(run).Finish(); }

bool WaitForFile(const std::string& hostPath) {
  long long deadline = Now() + runTimeLimitSeconds * 1000LL;
  struct stat info;
  while (lstat(hostPath.c_str(), &info) != 0) {
    if (Now() >= deadline) return false;
    usleep(1000);
  }
  return true;
}

std::string HostLines(const std::string& lines) { return lines; }

}  // namespace e2e
}  // namespace zel
