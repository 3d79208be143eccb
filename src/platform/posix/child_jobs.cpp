// Children that run beside one another on a POSIX host. A host program is
// started with vfork and execve as every child is; a DOS program runs in a
// child forked from the driver, which runs it in its own copy of the DOS
// machine over its own copy of the DOS view, and reports how the start and
// the end went through a pipe of its own. Each child's standard output
// and error go to pipes that the driver reads while it waits, and its end
// is seen through a descriptor of the process (pidfd), so that a child
// that leaves a program of its own holding the pipes still ends.
#include "platform/child_jobs.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/job_output.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/posix/child_start.h"
#include "platform/posix/host.h"

namespace zel {

namespace {

struct Job {
  uint16_t number = 0;
  pid_t pid = -1;  // -1 once it has been waited for
  int processFd = -1;
  int output = -1;  // the reading ends of its pipes
  int errors = -1;
  int report = -1;  // a DOS program's start error and completion value
  std::string outputBytes;
  std::string errorBytes;
  std::string scratch;  // its TEMP and TMP
  uint16_t startError = 0;
  uint16_t completion = 0;
  bool told = false;  // its end given by WaitForJob
};

std::vector<Job> jobs;
uint16_t lastNumber = 0;
int running = 0;

Job* Find(uint16_t number) {
  for (Job& job : jobs) {
    if (job.number == number) return &job;
  }
  return nullptr;
}

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// True when the driver's standard output and standard error are one file
// (a terminal, or both sent to one file): a tool's two streams are then
// kept as one, in the order it wrote them.
bool OneOutputFile() {
  struct stat output, errors;
  return fstat(1, &output) == 0 && fstat(2, &errors) == 0 && output.st_dev == errors.st_dev &&
         output.st_ino == errors.st_ino;
}

bool MakePipe(int& readEnd, int& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

// Reads what the pipe holds now into `bytes`; closes it at its end.
void ReadAvailable(int& fd, std::string& bytes) {
  char buffer[16384];
  while (fd >= 0) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      if (count == 0 || errno != EAGAIN) Close(fd);
      return;
    }
  }
}

int ProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// In a child forked to run a DOS program: everything of the driver's that
// the child must not share, let go; the streams, TEMP, TMP and the
// directory of the job; then the program, and its report.
[[noreturn]] void RunForkedDosProgram(const DosName& path, const LineText& tail, const NameText& directory,
                                      const int streams[3], int report, const std::string& scratch,
                                      const sigset_t& mask) {
  host::ForgetSignalWatchInChild();
  for (Job& other : jobs) {
    Close(other.processFd);
    Close(other.output);
    Close(other.errors);
    Close(other.report);
  }
  jobs.clear();  // the driver's, not this child's, to wait for or stop
  running = 0;
  for (int fd = 0; fd < 3; ++fd) {
    if (streams[fd] != fd) dup2(streams[fd], fd);
  }
  host::ForgetListingsInForkedChild();
  if (!scratch.empty()) {
    setenv("TEMP", scratch.c_str(), 1);
    setenv("TMP", scratch.c_str(), 1);
    host::ForgetTranslations();
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  ChangeDirectory(directory);
  uint16_t words[2] = {0, 0};
  words[0] = RunDosProgram(path, tail, words[1]);
  FlushStandardOutput();
  ssize_t written = write(report, words, sizeof words);
  _exit(written == static_cast<ssize_t>(sizeof words) ? 0 : 127);
}

int ForkDosProgram(const DosName& path, const LineText& tail, const NameText& directory, const int streams[3],
                   const std::string& scratch, Job& job, pid_t& child) {
  int reportWrite = -1;
  if (!MakePipe(job.report, reportWrite)) return errno;
  PrepareDosMachine();  // made once here, not again in every child
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  child = fork();
  if (child == 0) RunForkedDosProgram(path, tail, directory, streams, reportWrite, scratch, before);
  int error = child < 0 ? errno : 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  close(reportWrite);
  return error;
}

// The end of a job whose process has ended with `status`: what its pipes
// still hold, and how it went.
void Ended(Job& job, int status) {
  ReadAvailable(job.output, job.outputBytes);
  ReadAvailable(job.errors, job.errorBytes);
  Close(job.output);
  Close(job.errors);
  Close(job.processFd);
  job.completion = host::StoppedOrCompletion(host::SignalCaught(), status);
  if (job.report >= 0) {
    uint16_t words[2];
    ssize_t got;
    do {
      got = read(job.report, words, sizeof words);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof words)) {
      job.startError = words[0];
      uint16_t completion = words[1];
      int stop = host::SignalCaught();
      if (stop != 0 && completion == 0) completion = stop == SIGINT ? 0x0100 : 0x0200;
      job.completion = job.startError != 0 ? 0 : completion;
    }
    Close(job.report);
  }
  host::ChildEnded(job.pid);
  job.pid = -1;
  if (--running == 0) host::EndSignalWatch();
}

// Waits for the job's process, whatever it takes; its pipes are read no
// more (they are closed, or the process has ended already).
void WaitFor(Job& job) {
  int status = 0;
  while (waitpid(job.pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = 0x7F;  // not to be had: counted as an abnormal end
      break;
    }
  }
  Ended(job, status);
}

// Every running job whose process has ended, waited for.
void NoteEnds() {
  for (Job& job : jobs) {
    if (job.pid < 0) continue;
    int status = 0;
    pid_t got = waitpid(job.pid, &status, WNOHANG);
    if (got == job.pid || (got < 0 && errno == ECHILD)) Ended(job, got == job.pid ? status : 0x7F);
  }
}

// A job that has ended and whose end WaitForJob has not given yet.
Job* UntoldEnd() {
  for (Job& job : jobs) {
    if (job.pid < 0 && !job.told) return &job;
  }
  return nullptr;
}

void Forget(uint16_t number) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].number != number) continue;
    host::RemoveJobDirectory(jobs[i].scratch);
    jobs.erase(jobs.begin() + static_cast<long>(i));
    return;
  }
}

// Reads what the running jobs write (only `only`, when it is given) until
// one of their processes may have ended; false when nothing can be waited
// on.
bool ReadUntilAnEnd(const Job* only) {
  std::vector<struct pollfd> watched;
  std::vector<Job*> owners;
  bool everyEndSeen = true;  // each job watched has a process descriptor
  for (Job& job : jobs) {
    if (job.pid < 0 || (only != nullptr && &job != only)) continue;
    for (int fd : {job.output, job.errors, job.processFd}) {
      if (fd < 0) continue;
      watched.push_back({fd, POLLIN, 0});
      owners.push_back(&job);
    }
    if (job.processFd < 0) everyEndSeen = false;
  }
  // Without process descriptors an end is looked for every few
  // milliseconds.
  int ready = poll(watched.data(), watched.size(), everyEndSeen ? -1 : 5);
  if (ready < 0) return errno == EINTR;
  for (size_t i = 0; i < watched.size() && ready > 0; ++i) {
    if (watched[i].revents == 0) continue;
    Job& job = *owners[i];
    if (watched[i].fd == job.output) ReadAvailable(job.output, job.outputBytes);
    if (watched[i].fd == job.errors) ReadAvailable(job.errors, job.errorBytes);
  }
  return true;
}

}  // namespace

bool RunsOnlyAlone(const DosName&) { return false; }

uint16_t StartJob(const DosName& path, const LineText& tail, const NameText& directory) {
  lastDosError = dosOk;
  // Told to stop while others ran: nothing more starts.
  if (running > 0 && host::SignalCaught() != 0) {
    lastDosError = dosGeneralFailure;
    return 0;
  }
  host::Resolved where;
  lastDosError = host::CheckProgramFile(path, where);
  if (lastDosError != dosOk) return 0;
  bool dosProgram = IsDosProgram(path);
  host::Resolved place = host::Resolve(std::string(directory.Text(), directory.Length()));

  Job job;
  job.number = ++lastNumber == 0 ? ++lastNumber : lastNumber;
  int streams[3] = {open("/dev/null", O_RDONLY | O_CLOEXEC), -1, -1};
  int errorsWrite = -1;
  bool ok = streams[0] >= 0 && MakePipe(job.output, streams[1]);
  if (ok && !OneOutputFile()) ok = MakePipe(job.errors, errorsWrite);
  streams[2] = errorsWrite >= 0 ? errorsWrite : streams[1];
  std::string toolDir = place.error == dosOk && place.exists ? place.hostPath : std::string();
  if (ok && !host::MakeJobDirectory(toolDir.empty() ? "." : toolDir, job.scratch)) job.scratch.clear();

  int error = ok ? 0 : errno;
  if (ok) {
    FlushStandardOutput();  // nothing of the driver's is left for a forked child to write
    host::NoteProgramRun();  // the child may change any directory
    if (running == 0) host::WatchSignalsForChild();
    if (dosProgram) {
      error = ForkDosProgram(path, tail, directory, streams, job.scratch, job, job.pid);
    } else {
      host::ChildStart start;
      start.hostPath = where.hostPath;
      start.tail.assign(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());
      if (!job.scratch.empty()) start.environment = {"TEMP=" + job.scratch, "TMP=" + job.scratch};
      start.input = streams[0];
      start.output = streams[1];
      start.errors = streams[2];
      start.directory = toolDir;
      error = host::StartHostChild(start, job.pid);
    }
  }
  for (int fd : {streams[0], streams[1], errorsWrite}) {
    if (fd >= 0) close(fd);
  }
  if (error != 0) {
    if (ok && running == 0) host::EndSignalWatch();
    Close(job.output);
    Close(job.errors);
    Close(job.report);
    host::RemoveJobDirectory(job.scratch);
    lastDosError = host::DosErrorOf(error);
    return 0;
  }
  host::ChildStarted(job.pid);
  job.processFd = ProcessDescriptor(job.pid);
  ++running;
  jobs.push_back(std::move(job));
  return jobs.back().number;
}

uint16_t WaitForJob() {
  for (;;) {
    NoteEnds();
    if (Job* ended = UntoldEnd()) {
      ended->told = true;
      return ended->number;
    }
    if (running == 0 || !ReadUntilAnEnd(nullptr)) return 0;
  }
}

uint16_t JobStartError(uint16_t number) {
  Job* job = Find(number);
  return job == nullptr ? dosGeneralFailure : job->startError;
}

uint16_t JobCompletion(uint16_t number) {
  Job* job = Find(number);
  return job == nullptr ? 0x0200 : job->completion;
}

void ShowJobOutput(uint16_t number) {
  Job* job = Find(number);
  if (job == nullptr) return;
  for (NoteEnds(); job->pid >= 0 && ReadUntilAnEnd(job); NoteEnds()) {
  }
  if (job->pid >= 0) WaitFor(*job);
  host::ShowCollectedOutput(job->outputBytes, job->errorBytes);
  Forget(number);
}

void DropJob(uint16_t number) {
  Job* job = Find(number);
  if (job == nullptr) return;
  if (job->pid >= 0) {
    // Nothing it writes is wanted: with the pipes gone it cannot wait
    // for room to write either.
    Close(job->output);
    Close(job->errors);
    kill(job->pid, SIGTERM);
    WaitFor(*job);
  }
  Forget(number);
}

namespace host {

void DropAllJobs() {
  while (!jobs.empty()) DropJob(jobs.front().number);
}

}  // namespace host

}  // namespace zel
