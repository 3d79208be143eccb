#include "platform/posix/child_start.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/common/dos_devices.h"
#include "platform/common/dos_memory.h"
#include "platform/dos_services.h"

extern char** environ;

namespace zel {
namespace host {

namespace {

std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> items;
  std::string item;
  for (char c : tail) {
    if (static_cast<unsigned char>(c) <= 32) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

bool NamedIn(const char* entry, const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    size_t length = item.find('=') + 1;
    if (strncmp(entry, item.c_str(), length) == 0) return true;
  }
  return false;
}

}  // namespace

uint16_t CheckProgramFile(const DosName& path, Resolved& where) {
  if (path.IsEmpty()) return dosFileNotFound;
  std::string name(path.Text(), path.Length());
  if (!LastFoundFile(name, where)) where = Resolve(name);
  uint8_t attributes = 0;
  // A device is never loaded, whatever host file has its name.
  if (where.error == dosOk && DeviceNamed(where.lastName) != DosDevice::none) return dosAccessDenied;
  if (where.error != dosOk || !where.exists || !BasicAttributes(where, attributes)) {
    return where.error == dosPathNotFound ? dosPathNotFound : dosFileNotFound;
  }
  if ((attributes & attrDirectory) != 0) return dosAccessDenied;
  if (!ChildCanLoad()) return dosNotEnoughMemory;
  return dosOk;
}

// Starts a program with vfork and execve, the cheapest start there is (the
// C library's posix_spawn resets every signal in the child). Every signal
// stays blocked in the child until the ones the driver has changed have
// their default action, so that no handler of the driver's runs in it,
// which shares the driver's memory until execve.
int StartHostChild(const ChildStart& start, pid_t& child) {
  std::vector<std::string> arguments = SplitTail(start.tail);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(start.hostPath.c_str()));
  for (std::string& a : arguments) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  // The child gets the driver's environment, with the exact tail in CMDLINE.
  std::vector<std::string> replaced = start.environment;
  replaced.push_back("CMDLINE=" + start.tail);
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (!NamedIn(*e, replaced)) envp.push_back(*e);
  }
  for (std::string& item : replaced) envp.push_back(&item[0]);
  envp.push_back(nullptr);

  const char* path = start.hostPath.c_str();
  // Read by the child after vfork: kept in memory, not in a register.
  const char* volatile directory = start.directory.empty() ? nullptr : start.directory.c_str();
  const int streams[3] = {start.input, start.output, start.errors};
  const sigset_t& toDefault = SignalsToDefaultInChild();
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  volatile int startError = 0;  // set by the child
  child = vfork();
  if (child == 0) {
    struct sigaction standard;
    memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
      if (sigismember(&toDefault, signal) == 1) sigaction(signal, &standard, nullptr);
    }
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] >= 0 && dup2(streams[fd], fd) < 0) {
        startError = errno;
        _exit(127);
      }
    }
    if (directory != nullptr && chdir(directory) != 0) {
      startError = errno;
      _exit(127);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    execve(path, argv.data(), envp.data());
    startError = errno;
    _exit(127);
  }
  int error = child < 0 ? errno : startError;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (child > 0 && error != 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return error;
}

bool OutputAndErrorsAreOneFile() {
  struct stat output, errors;
  return fstat(1, &output) == 0 && fstat(2, &errors) == 0 && output.st_dev == errors.st_dev &&
         output.st_ino == errors.st_ino;
}

uint16_t CompletionOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint16_t>(WEXITSTATUS(status) & 0xFF);
  // Not an ordinary end: DOS says 1 for a Ctrl-C end, 2 for an abort.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) return 0x0100;
  return 0x0200;
}

// A run that was told to stop while the child ran does not go on, even
// when the child (catching the signal) ended well: it ends as after a tool
// that did not end normally.
uint16_t StoppedOrCompletion(int stopSignal, int status) {
  uint16_t completion = CompletionOf(status);
  if (stopSignal == 0 || completion != 0) return completion;
  return stopSignal == SIGINT ? 0x0100 : 0x0200;
}

}  // namespace host
}  // namespace zel
