// The host's side of the hostile programs' tests: what a test makes on the
// host beside the drives and looks at afterwards, each host its own way
// (posix/hostile_host.cpp, win32/hostile_host.cpp; a run stopped from
// outside is stoppable_run.h beside them). Paths are host paths, as
// TempDosDirectory::Host gives them.
#ifndef ZEL_TESTS_MACHINE_E2E_HOSTILE_HOST_H
#define ZEL_TESTS_MACHINE_E2E_HOSTILE_HOST_H

#include <string>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {

// What a test needs that a host may lack: "" when this host has it, else
// why not, for the test to skip with. Mode bits on files (execute
// permissions among them); a limit on the size of a process's files; the
// system's end of a run or a hang-up, sent by a program.
std::string WithoutExecuteBits();
std::string WithoutFileSizeLimit();
std::string WithoutStopFromOutside();

// A host symbolic link, as a host tool makes one.
void MakeHostLink(const std::string& target, const std::string& link);
void MakeHostFifo(const std::string& path);
// The host device that a reader reads for ever (/dev/zero).
std::string EndlessDevice();
// Host entries named exactly as given, also where the host takes the name
// for a device (on Windows, PRN.TXT is the printer): made, read, looked
// for.
void WriteEntry(const std::string& path, const std::string& bytes);
std::string ReadEntry(const std::string& path);  // "<missing>" when there is none
void MakeDirectoryEntry(const std::string& path);
bool EntryExists(const std::string& path);
// What a DOS program's open (3D00h) of a host device or FIFO gives back.
const char* OpenOfAHostDevice();
// The mode bits of a file (0 when there is none).
unsigned ModeOf(const std::string& path);
void MakeExecutable(const std::string& path);
long long SizeOf(const std::string& path);      // -1 when there is none
long long ModifiedAt(const std::string& path);  // seconds since 1970, -1 when there is none
// The names in a directory but "." and "..", one a line.
std::string EntriesOf(const std::string& path);

// The ZEL_DRIVES of a run that sees the host only through C: (this
// directory): where the host has no drive map, Z: is taken off the host
// root for the run (into the empty directory `nowhere`).
std::string OnlyDriveC(const std::string& directory, const std::string& nowhere);

// True when a DOS program starts only Windows programs, never a Unix
// program or script (which only Wine would run).
bool OnlyWindowsProgramsStart();

// A run under a limit on file sizes (ulimit -f).
ZelResult RunWithFileSizeLimit(const ZelRun& run, long long bytes);

// How a run is stopped from outside: Ctrl-C, the system ending it
// (SIGTERM), a hang-up (SIGHUP).
enum class Stop { ctrlC, end, hangUp };
const char* NameOf(Stop stop);

}  // namespace e2e
}  // namespace zel

#endif
