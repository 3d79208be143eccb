// The processes that run DOS programs beside one another: each a child
// forked from the driver with its own copy of the DOS machine and of the
// DOS view, which runs one program after another as the driver hands them
// over, so that the machine is made once and a program's translations
// serve its next start. A worker's standard output and error are pipes the
// driver reads; it reports each program's start error and completion value
// through a pipe of its own.
#ifndef ZEL_PLATFORM_POSIX_DOS_WORKERS_H
#define ZEL_PLATFORM_POSIX_DOS_WORKERS_H

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "common/bounded_string.h"

namespace zel {
namespace host {

struct DosWorker {
  pid_t pid = -1;
  int processFd = -1;  // tells of its end (pidfd), or -1
  int command = -1;    // the driver's end: the programs handed over
  int report = -1;     // the driver's end: how each went
  int output = -1;     // its standard output, and its standard error
  int errors = -1;     // unless the driver's two are one file (then -1)
  uint16_t job = 0;    // the job it runs, 0 when it waits for one
};

// The workers there are.
std::vector<DosWorker>& DosWorkers();

// Hands the DOS program to a worker that waits, forking one when none
// does: its place in DosWorkers(), or -1 with errno telling why. The
// program runs in `directory` (a full DOS path), with the driver's current
// drive and directories as they stand now, and with TEMP and TMP naming
// `scratch` (the driver's own when empty).
int HandToDosWorker(const DosName& path, const LineText& tail, const NameText& directory, const std::string& scratch,
                    uint16_t job);

// The report of the worker's program, once it has come (false until then).
bool TakeDosWorkerReport(DosWorker& worker, uint16_t& startError, uint16_t& completion);

// True, with its wait status, when the worker itself has ended (killed,
// or a fault of its own); it is then taken out of DosWorkers().
bool DosWorkerEnded(size_t index, int& status);

// Stops the program the worker runs (as SIGTERM tells a program to end)
// and the worker with it, and waits for it to end.
void StopDosWorker(size_t index);

// Lets every worker end, as the run ends.
void EndDosWorkers();

// In a new worker: the driver's jobs let go of (their descriptors closed),
// for the driver alone to wait for and stop. Defined with the jobs.
void ForgetJobsInForkedChild();

}  // namespace host
}  // namespace zel

#endif
