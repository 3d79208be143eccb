// Running a child program and waiting for it, and its completion value.
// The memory block and the direct DOS calls around a child are in
// platform/common/dos_memory; children that run beside one another are in
// child_jobs.cpp.
#include <errno.h>
#include <sys/wait.h>

#include "platform/common/dos_memory.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/posix/child_start.h"
#include "platform/posix/host.h"

namespace zel {

namespace {

uint16_t childExitCode = 0;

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
  host::Resolved where;
  lastDosError = host::CheckProgramFile(path, where);
  if (lastDosError != dosOk) return;
  if (IsDosProgram(path)) {  // runs inside the driver, in the DOS machine
    lastDosError = RunDosProgram(path, tail, childExitCode);
    return;
  }
  host::ChildStart start;
  start.hostPath = where.hostPath;
  start.tail.assign(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());

  FlushStandardOutput();  // the driver's lines stand before the child's
  pid_t child = 0;
  host::NoteProgramRun();  // the child may change any directory
  host::WatchSignalsForChild();
  int error = host::StartHostChild(start, child);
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
  childExitCode = host::StoppedOrCompletion(stopSignal, status);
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
