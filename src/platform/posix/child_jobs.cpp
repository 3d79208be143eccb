// Children that run beside one another on a POSIX host. A host program is
// started with vfork and execve as every child is; a DOS program is handed
// to a worker (dos_workers.h), a child forked from the driver that runs DOS
// programs in its own copy of the machine. What each writes goes to pipes
// that the driver reads while it waits, and a host child's end is seen
// through a descriptor of its process (pidfd), so that a child that leaves
// a program of its own holding the pipes still ends.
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
#include "platform/posix/dos_workers.h"
#include "platform/posix/host.h"

namespace zel {

namespace {

struct Job {
  uint16_t number = 0;
  bool running = false;
  pid_t pid = -1;  // a host program's process
  int processFd = -1;
  int output = -1;  // the reading ends of its pipes
  int errors = -1;
  bool inWorker = false;  // a DOS program, run by the worker of its job number
  pid_t watched = -1;   // the process that stop signals are handed on to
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

// A job whose program has ended: what is left of what it wrote, and how it
// went. A job that was running when the run was told to stop counts as
// stopped, even when it ended well.
void Ended(Job& job, uint16_t startError, uint16_t completion) {
  int stop = host::SignalCaught();
  if (stop != 0 && startError == 0 && completion == 0) completion = stop == SIGINT ? 0x0100 : 0x0200;
  job.startError = startError;
  job.completion = startError != 0 ? 0 : completion;
  job.running = false;
  host::ChildEnded(job.watched);
  job.pid = -1;
  if (--running == 0) host::EndSignalWatch();
}

// The end of a host program, with its wait status.
void HostProgramEnded(Job& job, int status) {
  ReadAvailable(job.output, job.outputBytes);
  ReadAvailable(job.errors, job.errorBytes);
  Close(job.output);
  Close(job.errors);
  Close(job.processFd);
  Ended(job, 0, host::CompletionOf(status));
}

host::DosWorker* WorkerOf(const Job& job, size_t* index = nullptr) {
  std::vector<host::DosWorker>& workers = host::DosWorkers();
  for (size_t i = 0; i < workers.size(); ++i) {
    if (workers[i].job != job.number) continue;
    if (index != nullptr) *index = i;
    return &workers[i];
  }
  return nullptr;
}

// A DOS program's end, when its worker has reported it or has ended itself.
void NoteDosProgramEnd(Job& job) {
  size_t index = 0;
  host::DosWorker* worker = WorkerOf(job, &index);
  if (worker == nullptr) {
    Ended(job, 0, 0x0200);  // its worker is gone
    return;
  }
  uint16_t startError = 0;
  uint16_t completion = 0;
  int status = 0;
  // What the program wrote stands in the pipes before its report, and
  // before the worker's end.
  bool reported = host::TakeDosWorkerReport(*worker, startError, completion);
  ReadAvailable(worker->output, job.outputBytes);
  ReadAvailable(worker->errors, job.errorBytes);
  if (reported) {
    Ended(job, startError, completion);
  } else if (host::DosWorkerEnded(index, status)) {
    Ended(job, 0, host::CompletionOf(status));
  }
}

// Waits for a host program's process, whatever it takes; its pipes are
// read no more (they are closed, or the process has ended already).
void WaitFor(Job& job) {
  int status = 0;
  while (waitpid(job.pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = 0x7F;  // not to be had: counted as an abnormal end
      break;
    }
  }
  HostProgramEnded(job, status);
}

// Every running job whose program has ended, noted.
void NoteEnds() {
  for (Job& job : jobs) {
    if (!job.running) continue;
    if (job.inWorker) {
      NoteDosProgramEnd(job);
      continue;
    }
    int status = 0;
    pid_t got = waitpid(job.pid, &status, WNOHANG);
    if (got == job.pid || (got < 0 && errno == ECHILD)) HostProgramEnded(job, got == job.pid ? status : 0x7F);
  }
}

// A job that has ended and whose end WaitForJob has not given yet.
Job* UntoldEnd() {
  for (Job& job : jobs) {
    if (!job.running && !job.told) return &job;
  }
  return nullptr;
}

void Forget(uint16_t number) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].number != number) continue;
    host::ReleaseJobDirectory(jobs[i].scratch);
    jobs.erase(jobs.begin() + static_cast<long>(i));
    return;
  }
}

// A descriptor to wait on, where it is kept, and the bytes of the job it
// brings, if any.
struct Watched {
  int* kept;
  std::string* bytes;
};

void Watch(int& fd, std::string* bytes, std::vector<struct pollfd>& fds, std::vector<Watched>& owners) {
  if (fd < 0) return;
  fds.push_back({fd, POLLIN, 0});
  owners.push_back({&fd, bytes});
}

// Reads what the running jobs write (only `only`'s, when it is given)
// until one of their programs may have ended; false when nothing can be
// waited on.
bool ReadUntilAnEnd(const Job* only) {
  std::vector<struct pollfd> fds;
  std::vector<Watched> owners;
  bool everyEndSeen = true;  // each job watched has a descriptor that tells of its end
  for (Job& job : jobs) {
    if (!job.running || (only != nullptr && &job != only)) continue;
    if (host::DosWorker* worker = job.inWorker ? WorkerOf(job) : nullptr) {
      Watch(worker->output, &job.outputBytes, fds, owners);
      Watch(worker->errors, &job.errorBytes, fds, owners);
      Watch(worker->report, nullptr, fds, owners);
      Watch(worker->processFd, nullptr, fds, owners);
    } else {
      Watch(job.output, &job.outputBytes, fds, owners);
      Watch(job.errors, &job.errorBytes, fds, owners);
      Watch(job.processFd, nullptr, fds, owners);
      if (job.processFd < 0) everyEndSeen = false;
    }
  }
  // Without process descriptors an end is looked for every few
  // milliseconds.
  int ready = poll(fds.data(), fds.size(), everyEndSeen ? -1 : 5);
  if (ready < 0) return errno == EINTR;
  for (size_t i = 0; i < fds.size() && ready > 0; ++i) {
    if (fds[i].revents != 0 && owners[i].bytes != nullptr) ReadAvailable(*owners[i].kept, *owners[i].bytes);
  }
  return true;
}

// Starts a host program for the job, its standard input the null device
// and its output to the job's pipes; 0 or the errno value of the failure.
int StartHostProgram(const host::Resolved& where, const LineText& tail, const std::string& toolDir, Job& job) {
  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int outputWrite = -1;
  int errorsWrite = -1;
  bool ok = input >= 0 && MakePipe(job.output, outputWrite);
  if (ok && !host::OutputAndErrorsAreOneFile()) ok = MakePipe(job.errors, errorsWrite);
  int error = ok ? 0 : errno;
  if (ok) {
    host::ChildStart start;
    start.hostPath = where.hostPath;
    start.tail.assign(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());
    if (!job.scratch.empty()) start.environment = {"TEMP=" + job.scratch, "TMP=" + job.scratch};
    start.input = input;
    start.output = outputWrite;
    start.errors = errorsWrite >= 0 ? errorsWrite : outputWrite;
    start.directory = toolDir;
    error = host::StartHostChild(start, job.pid);
  }
  for (int fd : {input, outputWrite, errorsWrite}) {
    if (fd >= 0) close(fd);
  }
  if (error != 0) {
    Close(job.output);
    Close(job.errors);
    return error;
  }
  job.processFd = ProcessDescriptor(job.pid);
  return 0;
}

}  // namespace

bool RunsOnlyAlone(const DosName&) { return false; }

// In a new worker: the driver's jobs are the driver's to wait for and
// stop.
void host::ForgetJobsInForkedChild() {
  for (Job& job : jobs) {
    Close(job.processFd);
    Close(job.output);
    Close(job.errors);
  }
  jobs.clear();
  running = 0;
}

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
  host::Resolved place = host::Resolve(std::string(directory.Text(), directory.Length()));
  std::string toolDir = place.error == dosOk && place.exists ? place.hostPath : std::string();

  Job job;
  job.number = ++lastNumber == 0 ? ++lastNumber : lastNumber;
  if (!host::MakeJobDirectory(toolDir.empty() ? "." : toolDir, job.scratch)) job.scratch.clear();
  FlushStandardOutput();  // nothing of the driver's is left for a new worker to write
  host::NoteProgramRun();  // the child may change any directory
  if (running == 0) host::WatchSignalsForChild();
  int error = 0;
  pid_t watched = -1;
  if (IsDosProgram(path)) {
    int worker = host::HandToDosWorker(path, tail, directory, job.scratch, job.number);
    error = worker < 0 ? errno : 0;
    if (worker >= 0) {
      job.inWorker = true;
      watched = host::DosWorkers()[static_cast<size_t>(worker)].pid;
    }
  } else {
    error = StartHostProgram(where, tail, toolDir, job);
    watched = job.pid;
  }
  if (error != 0) {
    if (running == 0) host::EndSignalWatch();
    host::ReleaseJobDirectory(job.scratch);
    lastDosError = host::DosErrorOf(error);
    return 0;
  }
  host::ChildStarted(watched);
  job.watched = watched;
  job.running = true;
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
  for (NoteEnds(); job->running && ReadUntilAnEnd(job); NoteEnds()) {
  }
  host::ShowCollectedOutput(job->outputBytes, job->errorBytes);
  Forget(number);
}

void DropJob(uint16_t number) {
  Job* job = Find(number);
  if (job == nullptr) return;
  if (job->running && job->inWorker) {
    size_t index = 0;
    if (WorkerOf(*job, &index) != nullptr) host::StopDosWorker(index);
    Ended(*job, 0, 0x0200);
  } else if (job->running) {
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
  EndDosWorkers();
  RemoveIdleJobDirectories();
}

}  // namespace host

}  // namespace zel
