// Children that run beside one another: the driver starts several tools at
// once, collects what each of them writes while it runs, and shows it when
// that tool's turn comes, so that the console reads as if they had run one
// after another.
//
// Like the other services these speak DOS: program files and directories
// by their DOS paths, DOS error codes, DOS completion values. DOS itself
// runs one program at a time: its backend has one slot, and starts no job.
#ifndef ZEL_PLATFORM_CHILD_JOBS_H
#define ZEL_PLATFORM_CHILD_JOBS_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// How many children may run at once: 1 on DOS; on a host, the number
// ZEL_JOBS gives, or else the processors the process may use.
uint16_t JobSlots();

// How many jobs the driver keeps track of at once, from their start until
// they are shown: one a source on a host. DOS, the one freestanding build,
// starts none: no room is kept for them in its 64 KB of data, and none of
// the code that runs them is in the program.
#if __STDC_HOSTED__
constexpr uint16_t mostJobsKept = 40;
#else
constexpr uint16_t mostJobsKept = 1;
#endif
constexpr bool jobsBesideOthers = mostJobsKept > 1;

// True when the host runs the program file only on its own, in the
// driver's console (a DOS program where the machine can only run inside
// the driver): it is then not started as a job.
bool RunsOnlyAlone(const DosName& path);

// Starts the program file as a child beside others, in `directory` (a full
// DOS path), with the tail as its command tail (cut to 126 bytes), and
// returns at once. What it writes on standard output and standard error is
// collected (as one stream when the driver's two streams are one file),
// its standard input is the null device, and TEMP and TMP name a fresh
// directory of its own, removed when the job is forgotten. Gives the job's
// number with lastDosError 0, or 0 with lastDosError the DOS error that
// kept it from starting. Once the run has been told to stop (Ctrl-C, an
// end from the system) nothing more is started.
uint16_t StartJob(const DosName& path, const LineText& tail, const NameText& directory);

// Waits until a running job ends and gives its number; 0 when none runs.
uint16_t WaitForJob();

// How an ended job went: 0 or the DOS error that kept its program from
// starting after all (a DOS program the machine could not load), and its
// completion value as ChildExitCode gives one. A job that was running when
// the run was told to stop counts as stopped, whatever it ended with.
uint16_t JobStartError(uint16_t job);
uint16_t JobCompletion(uint16_t job);

// Writes what an ended job wrote: its standard output to the driver's
// standard output, its standard error to standard error. The job is
// forgotten.
void ShowJobOutput(uint16_t job);

// Forgets a job and what it wrote; one that still runs is told to end (as
// SIGTERM tells a program) and waited for first.
void DropJob(uint16_t job);

}  // namespace zel

#endif
