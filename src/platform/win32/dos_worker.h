// The processes that run DOS programs beside one another on Windows.
// Windows cannot fork, and the DOS machine runs inside the process that
// starts it: the driver starts its own program file again as a worker,
// which sets up the DOS view as the driver has it and runs one DOS program
// after another in a machine of its own as the driver hands them over, so
// that a worker's start (costly on Windows, more so under Wine) and the
// machine's translations of a tool serve many programs.
//
// A worker is a worker by an item of its environment of a hidden name (it
// begins with "=", as Windows' "=C:" entries do, which no command
// interpreter sets and no DOS program sees); it takes the item out before
// anything else. Its command line is its program file's name alone, so
// nothing a user types reaches the worker's part. Its standard input is
// the pipe of its orders, its standard output the pipe of its reports.
// Each order names the program, its exact command tail (in hexadecimal,
// which no conversion of the ANSI code page touches), TEMP and TMP, the
// current directories of the drives, and the handles of the job's own
// pipes, which the driver has put into the worker: the program's standard
// output and error. Its standard input is NUL. The worker lets go of the
// job's pipes when the program has ended, and then reports its start
// error and completion value.
#ifndef ZEL_PLATFORM_WIN32_DOS_WORKER_H
#define ZEL_PLATFORM_WIN32_DOS_WORKER_H

#include <stdint.h>

#include <string>

#include "common/bounded_string.h"

namespace zel {
namespace host {

struct DosWorker {
  void* process = nullptr;  // null once it has ended
  void* orders = nullptr;   // the driver's ends of its pipes
  void* reports = nullptr;
};

// Starts a worker; false when Windows cannot.
bool StartDosWorker(DosWorker& worker);

// Hands the worker the DOS program to run in `directory` (a full DOS
// path), with the tail (cut to 126 bytes), with the driver's current
// drive and directories as they stand now, TEMP and TMP naming `scratch`
// (the driver's own when empty), and the job's pipes (the writing ends,
// which the call closes in the driver; `errors` may be `output`). False
// when the worker cannot take it (it has ended).
bool HandToDosWorker(DosWorker& worker, const DosName& path, const LineText& tail, const NameText& directory,
                     const std::string& scratch, void* output, void* errors);

// Waits for the report of the program the worker runs: true with its start
// error and completion value, false when the worker ended before (ended
// from outside, or a fault of its own).
bool TakeDosWorkerReport(DosWorker& worker, uint16_t& startError, uint16_t& completion);

// Ends the worker at once (a program it runs is stopped with it), or, when
// it waits for an order, lets it end; waits for its end either way.
void EndDosWorker(DosWorker& worker, bool atOnce);

// In a process started as a worker: serves the driver until it lets the
// worker go, and ends the process. Returns at once in any other process.
void ServeAsDosWorker();

}  // namespace host
}  // namespace zel

#endif
