#include "platform/posix/dos_workers.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/posix/child_start.h"
#include "platform/posix/host.h"
#include "platform/program_services.h"

namespace zel {
namespace host {

namespace {

std::vector<DosWorker> workers;

// --- what is handed over ---------------------------------------------------

// A program to run: its path and tail, TEMP and TMP, and the drives'
// current directories, the current drive's last, which the worker makes
// current in that order.
struct Handed {
  std::string path;
  std::string tail;
  std::string scratch;
  std::vector<std::string> directories;
};

void PutText(std::string& message, const std::string& text) {
  uint16_t length = static_cast<uint16_t>(text.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message += text;
}

bool ReadWhole(int fd, void* into, size_t count) {
  char* at = static_cast<char*>(into);
  while (count > 0) {
    ssize_t got = read(fd, at, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteWhole(int fd, const void* from, size_t count) {
  const char* at = static_cast<const char*>(from);
  while (count > 0) {
    ssize_t put = write(fd, at, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

bool TakeText(int fd, std::string& text) {
  uint16_t length = 0;
  if (!ReadWhole(fd, &length, sizeof length)) return false;
  text.assign(length, '\0');
  return length == 0 || ReadWhole(fd, &text[0], length);
}

std::string Encoded(const Handed& handed) {
  std::string message;
  PutText(message, handed.path);
  PutText(message, handed.tail);
  PutText(message, handed.scratch);
  PutText(message, std::to_string(handed.directories.size()));
  for (const std::string& directory : handed.directories) PutText(message, directory);
  return message;
}

bool TakeHanded(int fd, Handed& handed) {
  std::string count;
  if (!TakeText(fd, handed.path) || !TakeText(fd, handed.tail) || !TakeText(fd, handed.scratch) ||
      !TakeText(fd, count)) {
    return false;
  }
  handed.directories.assign(static_cast<size_t>(atoi(count.c_str())), std::string());
  for (std::string& directory : handed.directories) {
    if (!TakeText(fd, directory)) return false;
  }
  return true;
}

// The driver's current directory of every drive, the one of `current`
// (the job's) last.
std::vector<std::string> DirectoriesFor(const NameText& current) {
  std::vector<std::string> directories;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    if (!DriveExists(letter) || letter == current.At(1)) continue;
    DosName directory = DriveDirectory(letter);
    directories.push_back(std::string(1, static_cast<char>(letter)) + ":" +
                          std::string(directory.Text(), directory.Length()));
  }
  directories.push_back(std::string(current.Text(), current.Length()));
  return directories;
}

// --- the worker ---------------------------------------------------------------

// TEMP or TMP as the driver has it.
struct KeptVariable {
  const char* name;
  bool set;
  std::string value;
};

KeptVariable Kept(const char* name) {
  const char* value = getenv(name);
  return {name, value != nullptr, value != nullptr ? value : ""};
}

// TEMP and TMP for the next program: the scratch directory, or the
// driver's own.
void SetScratch(const std::string& scratch, const KeptVariable (&kept)[2]) {
  for (const KeptVariable& variable : kept) {
    if (!scratch.empty()) {
      setenv(variable.name, scratch.c_str(), 1);
    } else if (variable.set) {
      setenv(variable.name, variable.value.c_str(), 1);
    } else {
      unsetenv(variable.name);
    }
  }
  ForgetTranslations();
}

// Runs what the driver hands over, one program after another, until the
// driver lets it go.
[[noreturn]] void WorkFor(int command, int report) {
  const KeptVariable kept[2] = {Kept("TEMP"), Kept("TMP")};
  Handed handed;
  while (TakeHanded(command, handed)) {
    SetScratch(handed.scratch, kept);
    for (const std::string& directory : handed.directories) ChangeDirectory(DosName(directory.c_str()));
    uint16_t words[2] = {0, 0};
    words[0] = RunDosProgram(DosName(handed.path.c_str()), LineText(handed.tail.c_str()), words[1]);
    FlushStandardOutput();
    if (!WriteWhole(report, words, sizeof words)) break;
  }
  _exit(0);
}

bool MakePipe(int& driverEnd, int& workerEnd, bool driverReads) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  driverEnd = driverReads ? ends[0] : ends[1];
  workerEnd = driverReads ? ends[1] : ends[0];
  if (driverReads) fcntl(driverEnd, F_SETFL, O_NONBLOCK);
  return true;
}

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void CloseDriverEnds(DosWorker& worker) {
  Close(worker.processFd);
  Close(worker.command);
  Close(worker.report);
  Close(worker.output);
  Close(worker.errors);
}

int ForkWorker(DosWorker& worker) {
  int ends[4] = {-1, -1, -1, -1};  // the worker's: command, report, output, errors
  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  bool ok = input >= 0 && MakePipe(worker.command, ends[0], false) && MakePipe(worker.report, ends[1], true) &&
            MakePipe(worker.output, ends[2], true);
  if (ok && !OutputAndErrorsAreOneFile()) ok = MakePipe(worker.errors, ends[3], true);
  int error = ok ? 0 : errno;
  if (ok) {
    PrepareDosMachine();  // made once here, not again in every worker
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &before);
    worker.pid = fork();
    if (worker.pid == 0) {
      ForgetSignalWatchInChild();
      ForgetJobsInForkedChild();
      for (DosWorker& other : workers) CloseDriverEnds(other);
      workers.clear();
      CloseDriverEnds(worker);  // its own command pipe must end when the driver lets it go
      dup2(input, 0);
      dup2(ends[2], 1);
      dup2(ends[3] >= 0 ? ends[3] : ends[2], 2);
      ForgetListingsInForkedChild();
      sigprocmask(SIG_SETMASK, &before, nullptr);
      WorkFor(ends[0], ends[1]);
    }
    error = worker.pid < 0 ? errno : 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  for (int fd : {input, ends[0], ends[1], ends[2], ends[3]}) {
    if (fd >= 0) close(fd);
  }
  if (error != 0) {
    CloseDriverEnds(worker);
    return error;
  }
#ifdef SYS_pidfd_open
  worker.processFd = static_cast<int>(syscall(SYS_pidfd_open, worker.pid, 0));
#endif
  return 0;
}

void WaitForWorker(DosWorker& worker) {
  int status = 0;
  while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  CloseDriverEnds(worker);
}

}  // namespace

std::vector<DosWorker>& DosWorkers() { return workers; }

int HandToDosWorker(const DosName& path, const LineText& tail, const NameText& directory, const std::string& scratch,
                    uint16_t job) {
  Handed handed;
  handed.path.assign(path.Text(), path.Length());
  handed.tail.assign(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());
  handed.scratch = scratch;
  handed.directories = DirectoriesFor(directory);
  std::string message = Encoded(handed);
  // A worker that waits and is still there (an idle one ends at a
  // terminal's Ctrl-C), else a new one.
  for (size_t i = 0; i < workers.size();) {
    int status = 0;
    if (workers[i].job == 0 && DosWorkerEnded(i, status)) continue;  // taken out: the next is at i
    if (workers[i].job == 0 && WriteWhole(workers[i].command, message.data(), message.size())) {
      workers[i].job = job;
      return static_cast<int>(i);
    }
    ++i;
  }
  DosWorker fresh;
  int error = ForkWorker(fresh);
  if (error != 0 || !WriteWhole(fresh.command, message.data(), message.size())) {
    if (error == 0) error = errno;
    if (fresh.pid > 0) WaitForWorker(fresh);
    errno = error;
    return -1;
  }
  fresh.job = job;
  workers.push_back(fresh);
  return static_cast<int>(workers.size() - 1);
}

bool TakeDosWorkerReport(DosWorker& worker, uint16_t& startError, uint16_t& completion) {
  uint16_t words[2];
  ssize_t got;
  do {
    got = read(worker.report, words, sizeof words);
  } while (got < 0 && errno == EINTR);
  // Four bytes written at once come at once.
  if (got != static_cast<ssize_t>(sizeof words)) return false;
  startError = words[0];
  completion = words[1];
  worker.job = 0;
  return true;
}

bool DosWorkerEnded(size_t index, int& status) {
  DosWorker& worker = workers[index];
  pid_t got = waitpid(worker.pid, &status, WNOHANG);
  if (got != worker.pid && !(got < 0 && errno == ECHILD)) return false;
  if (got != worker.pid) status = 0x7F;  // not to be had: an abnormal end
  CloseDriverEnds(worker);
  workers.erase(workers.begin() + static_cast<long>(index));
  return true;
}

void StopDosWorker(size_t index) {
  DosWorker& worker = workers[index];
  // Told to end while it runs a program, the worker ends the program as
  // Ctrl-C ends one, and then finds no more to do.
  Close(worker.command);
  Close(worker.output);
  Close(worker.errors);
  kill(worker.pid, SIGTERM);
  WaitForWorker(worker);
  workers.erase(workers.begin() + static_cast<long>(index));
}

void EndDosWorkers() {
  for (DosWorker& worker : workers) Close(worker.command);
  for (DosWorker& worker : workers) {
    if (worker.job != 0) kill(worker.pid, SIGTERM);
    WaitForWorker(worker);
  }
  workers.clear();
}

}  // namespace host
}  // namespace zel
