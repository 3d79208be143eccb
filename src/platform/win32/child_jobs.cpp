// Children that run beside one another on Windows: each host program
// started with CreateProcessA in its own directory, its standard output
// and error sent to pipes that a thread of its own reads, standard input
// the NUL device. A handle is inheritable only while its own child is being
// created, so no child holds another's pipe open. A DOS program is handed
// to a worker (dos_worker.h), the driver's own program file started again
// to run DOS programs in a machine of its own, with the job's pipes, NUL
// as input and the job's TEMP; a worker that has reported its program's
// end takes the next one.
//
// Ctrl-C and Ctrl-Break at the console while jobs run reach every program
// of the console; the driver takes them too, ends the jobs that still run
// and counts each as stopped by Ctrl-C, so that the run ends as one tool at
// a time ends after Ctrl-C. Nothing more starts then.
#include "platform/child_jobs.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/job_output.h"
#include "platform/common/scratch_name.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/win32/dos_worker.h"
#include "platform/win32/host.h"
#include "platform/win32/process_start.h"

namespace zel {

namespace {

// One pipe's reading end and the thread that reads it to its end.
struct Reader {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::string bytes;
  std::thread thread;

  void Start() {
    thread = std::thread([this]() {
      char buffer[16384];
      DWORD got = 0;
      while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    });
  }
  void Finish() {
    if (thread.joinable()) thread.join();
    if (pipe != INVALID_HANDLE_VALUE) ::CloseHandle(pipe);
    pipe = INVALID_HANDLE_VALUE;
  }
};

// A worker, and the thread that waits for the report of the program it
// runs.
struct Worker {
  host::DosWorker worker;
  bool busy = false;
  std::thread reader;
  HANDLE reported = nullptr;  // set once the report is read, or the worker has gone
  bool gotReport = false;
  uint16_t startError = 0;
  uint16_t completion = 0;
};

std::vector<std::unique_ptr<Worker>> workers;

struct Job {
  uint16_t number = 0;
  bool running = false;
  HANDLE process = nullptr;  // a host program's
  Worker* worker = nullptr;  // or the worker that runs its DOS program
  Reader output;
  Reader errors;
  std::string scratch;  // its TEMP and TMP
  uint16_t startError = 0;
  uint16_t completion = 0;
  bool told = false;  // its end given by WaitForJob

  HANDLE Ends() const { return worker != nullptr ? worker->reported : process; }
};

std::vector<std::unique_ptr<Job>> jobs;
uint16_t lastNumber = 0;

std::atomic<int> runningJobs{0};  // read by the console's handler
std::atomic<bool> stopTold{false};
HANDLE stopEvent = nullptr;

BOOL WINAPI OnConsoleBreak(DWORD event) {
  if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || runningJobs.load() == 0) return FALSE;
  stopTold.store(true);
  SetEvent(stopEvent);
  return TRUE;
}

// The handler, once the first job is about to start: Windows calls the
// handlers last set first, and this one leaves every event to the others
// while no job runs.
void WatchConsoleBreaks() {
  if (stopEvent != nullptr) return;
  stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (stopEvent != nullptr) SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
}

Job* Find(uint16_t number) {
  for (auto& job : jobs) {
    if (job->number == number) return job.get();
  }
  return nullptr;
}

// True when the driver's standard output and error are one file: a tool's
// two streams are then kept as one, in the order it wrote them.
bool OneOutputFile() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  if (output == errors) return true;
  BY_HANDLE_FILE_INFORMATION a, b;
  return GetFileInformationByHandle(output, &a) && GetFileInformationByHandle(errors, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A fresh directory for the job's TEMP and TMP: in the driver's TEMP or
// TMP, or else in the tool's own directory.
std::string MakeScratch(const std::string& toolDir) {
  std::string base = toolDir;
  for (const char* variable : {"TEMP", "TMP"}) {
    char value[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
    if (length > 0 && length < sizeof value && IsDirectory(value)) {
      base = value;
      break;
    }
  }
  if (!base.empty() && base.back() != '\\') base += '\\';
  unsigned long seed = GetCurrentProcessId() ^ GetTickCount();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = host::NextScratchName(seed);
    if (CreateDirectoryA((base + name).c_str(), nullptr)) return base + name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::string();
}

// Removes a directory with everything in it.
void RemoveTree(const std::string& dir) {
  if (dir.empty()) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = dir + "\\" + name;
      bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link) {
        RemoveTree(path);
      } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryA(path.c_str());
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(dir.c_str());
}

// A pipe whose writing end a child inherits and whose reading end stays
// the driver's.
bool MakePipe(Reader& reader, HANDLE& writeEnd) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  if (!CreatePipe(&reader.pipe, &writeEnd, &inherited, 0)) return false;
  SetHandleInformation(reader.pipe, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// A job whose program has ended: how it went. One that was running when
// Ctrl-C came counts as stopped, whatever it ended with.
void Ended(Job& job) {
  if (Worker* worker = job.worker) {
    worker->reader.join();
    job.startError = worker->gotReport ? worker->startError : 0;
    job.completion = worker->gotReport ? worker->completion : 0x0200;  // the worker has gone
    if (!worker->gotReport) host::EndDosWorker(worker->worker, true);
    worker->busy = false;
    job.worker = nullptr;
  } else {
    DWORD code = 0;
    job.completion = GetExitCodeProcess(job.process, &code) ? host::CompletionOf(code) : 0x0200;
    ::CloseHandle(job.process);
    job.process = nullptr;
  }
  if (stopTold.load()) {
    job.startError = 0;
    job.completion = 0x0100;
  }
  job.running = false;
  --runningJobs;
  job.output.Finish();
  job.errors.Finish();
}

void Forget(uint16_t number) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i]->number != number) continue;
    RemoveTree(jobs[i]->scratch);
    jobs.erase(jobs.begin() + static_cast<long>(i));
    return;
  }
}

// Windows has no request to end: the tool is ended, and with a DOS
// program its worker.
void EndJob(Job& job) {
  HANDLE process = job.worker != nullptr ? job.worker->worker.process : job.process;
  TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  Ended(job);
}

// After Ctrl-C: every job that still runs is ended.
void EndRunningJobs() {
  for (auto& job : jobs) {
    if (job->running) EndJob(*job);
  }
}

Job* UntoldEnd() {
  for (auto& job : jobs) {
    if (!job->running && !job->told) return job.get();
  }
  return nullptr;
}

// Starts workers side by side: Windows takes long to start a process
// (under Wine some 40 ms of the caller's time), and starts several at once
// in little more. As many as may run at once, but 8 at first and then as
// many again as there are, so that a build of a few DOS tools on a machine
// of many processors does not start a worker for each.
void StartWorkers() {
  size_t alive = 0;
  for (auto& worker : workers) alive += worker->worker.process != nullptr;
  size_t room = JobSlots() > alive ? JobSlots() - alive : 1;
  size_t wanted = std::min(room, alive == 0 ? size_t{8} : alive);
  std::vector<std::unique_ptr<Worker>> fresh(wanted);
  std::vector<std::thread> starters;
  for (auto& worker : fresh) {
    worker.reset(new Worker());
    Worker* starting = worker.get();
    starters.emplace_back([starting]() { host::StartDosWorker(starting->worker); });
  }
  for (std::thread& starter : starters) starter.join();
  for (auto& worker : fresh) {
    if (worker->worker.process == nullptr) continue;
    worker->reported = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (worker->reported == nullptr) {
      host::EndDosWorker(worker->worker, true);
      continue;
    }
    workers.push_back(std::move(worker));
  }
}

// A worker that waits for a program, started when none does; null when
// Windows cannot start one.
Worker* IdleWorker() {
  for (int round = 0; round < 2; ++round) {
    for (auto& worker : workers) {
      if (worker->busy || worker->worker.process == nullptr) continue;
      if (WaitForSingleObject(worker->worker.process, 0) == WAIT_TIMEOUT) return worker.get();
      host::EndDosWorker(worker->worker, true);  // ended (at Ctrl-C, say)
    }
    if (round == 0) StartWorkers();
  }
  return nullptr;
}

// Hands the DOS program to the worker, with the writing ends of the job's
// pipes (closed here); false when it does not take it.
bool StartInWorker(Job& job, Worker* worker, const DosName& path, const LineText& tail, const NameText& directory,
                   HANDLE output, HANDLE errors) {
  if (!host::HandToDosWorker(worker->worker, path, tail, directory, job.scratch, output, errors)) {
    host::EndDosWorker(worker->worker, true);
    return false;
  }
  worker->busy = true;
  worker->gotReport = false;
  ResetEvent(worker->reported);
  worker->reader = std::thread([worker]() {
    worker->gotReport = host::TakeDosWorkerReport(worker->worker, worker->startError, worker->completion);
    SetEvent(worker->reported);
  });
  job.worker = worker;
  return true;
}

// Starts a host program with NUL as input and the writing ends of the
// job's pipes, closed here; false when Windows cannot.
bool StartHostProgram(Job& job, const host::Resolved& where, const LineText& tail, const std::string& toolDir,
                      HANDLE output, HANDLE errors) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = input != INVALID_HANDLE_VALUE;
  if (ok) {
    std::string tailText(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());
    std::vector<std::string> replaced;
    if (!job.scratch.empty()) replaced = {"TEMP=" + job.scratch, "TMP=" + job.scratch};
    std::vector<char> environment = host::ChildEnvironment(tailText, replaced);
    std::string commandLine = "\"" + where.path + "\"";
    if (!tailText.empty()) commandLine += " " + tailText;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION child;
    ok = host::StartProcess(where.path.c_str(), &commandLine[0], 0, environment.data(),
                            toolDir.empty() ? nullptr : toolDir.c_str(), &startup, &child);
    if (ok) {
      ::CloseHandle(child.hThread);
      job.process = child.hProcess;
    }
  }
  DWORD error = GetLastError();
  if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
  ::CloseHandle(output);
  if (errors != output) ::CloseHandle(errors);
  SetLastError(error);
  return ok;
}

}  // namespace

bool RunsOnlyAlone(const DosName&) { return false; }

uint16_t StartJob(const DosName& path, const LineText& tail, const NameText& directory) {
  if (stopTold.load()) {
    lastDosError = dosGeneralFailure;
    return 0;
  }
  host::Resolved where;
  lastDosError = host::CheckProgramFile(path, where);
  if (lastDosError != dosOk) return 0;
  host::Resolved place = host::Resolve(std::string(directory.Text(), directory.Length()));
  std::string toolDir = place.error == dosOk && IsDirectory(place.path) ? place.path : std::string();

  std::unique_ptr<Job> job(new Job());
  job->number = ++lastNumber == 0 ? ++lastNumber : lastNumber;
  // A worker started now must not inherit the job's pipes: it is started
  // before they are made.
  bool dos = IsDosProgram(path);
  Worker* worker = dos && !stopTold.load() ? IdleWorker() : nullptr;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE errors = INVALID_HANDLE_VALUE;
  bool ok = (!dos || worker != nullptr) && MakePipe(job->output, output);
  if (ok && !OneOutputFile()) ok = MakePipe(job->errors, errors);
  if (ok) {
    if (errors == INVALID_HANDLE_VALUE) errors = output;
    job->scratch = MakeScratch(toolDir);
    FlushStandardOutput();
    WatchConsoleBreaks();
    ok = dos ? StartInWorker(*job, worker, path, tail, directory, output, errors)
             : StartHostProgram(*job, where, tail, toolDir, output, errors);
  } else if (output != INVALID_HANDLE_VALUE) {
    ::CloseHandle(output);
  }
  if (!ok) {
    DWORD error = GetLastError();
    job->output.Finish();
    job->errors.Finish();
    RemoveTree(job->scratch);
    lastDosError = error == 0 ? dosGeneralFailure : host::DosErrorOf(error);
    return 0;
  }
  job->running = true;
  ++runningJobs;
  job->output.Start();
  if (job->errors.pipe != INVALID_HANDLE_VALUE) job->errors.Start();
  jobs.push_back(std::move(job));
  return jobs.back()->number;
}

uint16_t WaitForJob() {
  for (;;) {
    if (stopTold.load()) EndRunningJobs();
    if (Job* ended = UntoldEnd()) {
      ended->told = true;
      return ended->number;
    }
    // The processes, and the event of Ctrl-C last.
    std::vector<HANDLE> handles;
    std::vector<Job*> owners;
    for (auto& job : jobs) {
      if (!job->running || handles.size() == MAXIMUM_WAIT_OBJECTS - 1) continue;
      handles.push_back(job->Ends());
      owners.push_back(job.get());
    }
    if (handles.empty()) return 0;
    handles.push_back(stopEvent);
    DWORD got = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
    if (got >= WAIT_OBJECT_0 + owners.size()) {
      if (got == WAIT_OBJECT_0 + owners.size()) continue;  // Ctrl-C
      return 0;
    }
    Job& ended = *owners[got - WAIT_OBJECT_0];
    Ended(ended);
    ended.told = true;
    return ended.number;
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
  if (job->running) {
    WaitForSingleObject(job->Ends(), INFINITE);
    Ended(*job);
  }
  host::ShowCollectedOutput(job->output.bytes, job->errors.bytes);
  Forget(number);
}

void DropJob(uint16_t number) {
  Job* job = Find(number);
  if (job == nullptr) return;
  if (job->running) EndJob(*job);
  Forget(number);
}

namespace host {

void DropAllJobs() {
  while (!jobs.empty()) DropJob(jobs.front()->number);
  for (auto& worker : workers) {
    host::EndDosWorker(worker->worker, false);
    ::CloseHandle(worker->reported);
  }
  workers.clear();
}

}  // namespace host

}  // namespace zel
