// Running a child program and its completion value. The memory block and
// the direct DOS calls around a child are in platform/common/dos_memory.
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/dos_devices.h"
#include "platform/common/dos_memory.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"

extern char** environ;

namespace zel {

namespace {

uint16_t childExitCode = 0;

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

// Starts a program with vfork and execve, the cheapest start there is (the
// C library's posix_spawn resets every signal in the child). Every signal
// stays blocked in the child until the ones in `toDefault` have their
// default action, so that no handler of the driver's runs in it, which
// shares the driver's memory until execve. Gives 0 or the errno value of
// the failed start.
int StartChild(const char* path, char* const argv[], char* const envp[], const sigset_t& toDefault, pid_t& child) {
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
    sigprocmask(SIG_SETMASK, &before, nullptr);
    execve(path, argv, envp);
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

// A stop signal that came while the child ran reaches the handler the
// driver had for it before: the DOS machine's, when a DOS program started
// the child, so that the run it was meant for ends too.
void PassOnStop(int stopSignal) {
  struct sigaction action;
  if (stopSignal == 0 || sigaction(stopSignal, nullptr, &action) != 0) return;
  if (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) raise(stopSignal);
}

}  // namespace

void ExecuteProgram(const DosName& path, const LineText& tail) {
  lastDosError = dosOk;
  if (path.IsEmpty()) {
    lastDosError = dosFileNotFound;
    return;
  }
  std::string name(path.Text(), path.Length());
  host::Resolved where;
  if (!host::LastFoundFile(name, where)) where = host::Resolve(name);
  uint8_t attributes = 0;
  // A device is never loaded, whatever host file has its name.
  if (where.error == dosOk && host::DeviceNamed(where.lastName) != host::DosDevice::none) {
    lastDosError = dosAccessDenied;
    return;
  }
  if (where.error != dosOk || !where.exists || !host::BasicAttributes(where, attributes)) {
    lastDosError = where.error == dosPathNotFound ? dosPathNotFound : dosFileNotFound;
    return;
  }
  if ((attributes & attrDirectory) != 0) {
    lastDosError = dosAccessDenied;
    return;
  }
  if (!host::ChildCanLoad()) {
    lastDosError = dosNotEnoughMemory;
    return;
  }
  if (IsDosProgram(path)) {  // runs inside the driver, in the DOS machine
    lastDosError = RunDosProgram(path, tail, childExitCode);
    return;
  }
  std::string tailText(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());

  std::vector<std::string> arguments = SplitTail(tailText);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(where.hostPath.c_str()));
  for (std::string& a : arguments) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  // The child gets the driver's environment, with the exact tail in CMDLINE.
  std::string cmdline = "CMDLINE=" + tailText;
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (strncmp(*e, "CMDLINE=", 8) != 0) envp.push_back(*e);
  }
  envp.push_back(&cmdline[0]);
  envp.push_back(nullptr);

  FlushStandardOutput();  // the driver's lines stand before the child's
  pid_t child = 0;
  host::NoteProgramRun();  // the child may change any directory
  host::WatchSignalsForChild();
  int error = StartChild(where.hostPath.c_str(), argv.data(), envp.data(), host::SignalsToDefaultInChild(), child);
  if (error != 0) {
    host::EndSignalWatch();
    lastDosError = host::DosErrorOf(error);
    return;
  }
  host::ChildStarted(child);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      host::EndSignalWatch();
      lastDosError = dosGeneralFailure;
      return;
    }
  }
  int stopSignal = host::EndSignalWatch();
  childExitCode = StoppedOrCompletion(stopSignal, status);
  PassOnStop(stopSignal);
}

uint16_t ChildExitCode() { return childExitCode; }

namespace host {
void ResetProcessState() {
  ResetMemory();
  childExitCode = 0;
}
}  // namespace host

}  // namespace zel
