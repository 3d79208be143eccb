// The end-to-end runner on a POSIX host: fork and exec, with both output
// pipes read to their end.
#include "e2e/zel_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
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

// In the child: the working directory, the standard streams, then zel.
[[noreturn]] void StartChild(const std::string& directory, int outputFd, int errorFd,
                             char** argv, char** envp) {
  int input = open("/dev/null", O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0 || dup2(outputFd, 1) < 0 || dup2(errorFd, 2) < 0) _exit(126);
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  execve(argv[0], argv, envp);
  _exit(127);
}

// Reads both pipes to their end, whichever has bytes first.
void Drain(int outputFd, int errorFd, std::string& output, std::string& errors) {
  struct pollfd fds[2] = {{outputFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
  std::string* targets[2] = {&output, &errors};
  int live = 2;
  while (live > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        targets[i]->append(buffer, static_cast<size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --live;
      }
    }
  }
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

ZelResult RunZel(const ZelRun& run) {
  std::vector<std::string> argvTexts;
  argvTexts.push_back(run.program.empty() ? std::string(ZEL_BINARY) : run.program);
  for (const std::string& argument : run.arguments) argvTexts.push_back(argument);
  std::vector<std::string> envTexts = ChildEnvironment(run);
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<char*> envp = Pointers(envTexts);

  int outputPipe[2];
  int errorPipe[2];
  if (pipe(outputPipe) != 0 || pipe(errorPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(outputPipe[0]);
    close(errorPipe[0]);
    StartChild(run.directory, outputPipe[1], errorPipe[1], argv.data(), envp.data());
  }
  close(outputPipe[1]);
  close(errorPipe[1]);

  ZelResult result{"", "", -1, 0};
  Drain(outputPipe[0], errorPipe[0], result.output, result.errors);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace e2e
}  // namespace zel
