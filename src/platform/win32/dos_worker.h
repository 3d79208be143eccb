// A DOS program that runs beside others on Windows. Windows cannot fork,
// and the DOS machine runs inside the process that starts it: the driver
// starts its own program file again as a worker, a child that sets up the
// DOS view as the driver has it, runs the one program in a machine of its
// own and ends with how it went as its exit code. Its standard streams
// are the job's, as a host tool's are.
//
// What the worker is to run comes in its environment, in an item of a
// hidden name (it begins with "=", as Windows' "=C:" entries do, which no
// command interpreter sets and no DOS program sees) and in hexadecimal, so
// that no conversion of the ANSI code page can touch the bytes of the
// command tail. The worker takes the item out before it does anything
// else. Its command line is the program file's name alone: nothing a user
// types reaches the worker's part.
#ifndef ZEL_PLATFORM_WIN32_DOS_WORKER_H
#define ZEL_PLATFORM_WIN32_DOS_WORKER_H

#include <stdint.h>

#include <string>

#include "common/bounded_string.h"

namespace zel {
namespace host {

// The environment item ("=ZEL_DOS_WORKER=...") that has a worker run the
// program with the tail (cut to 126 bytes) in `directory` (a full DOS
// path), with the driver's current directories of every drive as they
// stand now.
std::string DosWorkerItem(const DosName& path, const LineText& tail, const NameText& directory);

// In a process started with such an item: runs the program and ends the
// process. Returns at once in any other process, and also when the item
// does not read as one the driver writes; the item is then gone from the
// environment all the same.
void ServeAsDosWorker();

// How a worker's program went, read from the worker's exit code: its start
// error (0, or the DOS error that kept the machine from loading it) and
// its completion value. False when the worker did not end by itself
// (ended from outside, or a fault of its own).
bool DosWorkerOutcome(unsigned long exitCode, uint16_t& startError, uint16_t& completion);

}  // namespace host
}  // namespace zel

#endif
