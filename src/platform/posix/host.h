// The POSIX backend's view of the host: the drive map, the per-drive current
// directories, and the translation between DOS names and host names.
#ifndef ZEL_PLATFORM_POSIX_HOST_H
#define ZEL_PLATFORM_POSIX_HOST_H

#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/common/host_program.h"

namespace zel {
namespace host {

// Sets up the DOS view from the environment (ZEL_DRIVES), the host working
// directory and the command line. On failure, `error` says why.
bool StartHost(int argc, char** argv, std::string& error);

// --- drives ----------------------------------------------------------------
bool DriveMapped(uint8_t letter);
const std::string& DriveRoot(uint8_t letter);  // host directory, no trailing '/'
// True when an absolute host path with its links resolved lies on a drive.
bool WithinDrives(const std::string& realPath);
// A host path (absolute) as a DOS path, when the view can name it; when the
// path exists, the DOS name must also lead back to the same file.
bool DosPathOfHost(const std::string& hostPath, std::string& dosPath);
// Why the view cannot name a host path (absolute), said so that it follows
// the path: "lies on none of the DOS drives (C: is /srv/dos)", "has no DOS
// name: ...".
std::string WhyNotInView(const std::string& hostPath);

// --- resolution ---------------------------------------------------------------
struct Resolved {
  uint16_t error;           // 0, or the DOS error of the lookup
  bool exists;              // the last component names an existing entry
  std::string hostPath;     // the entry, or where a new one would be created
  std::string hostDir;      // the directory that holds it
  std::string lastName;     // the DOS name of the last component (upper case)
  // The entry's status when the lookup already had it: the entry was found
  // under its exact name and is no link, so stat would give the same.
  bool statusKnown = false;
  struct stat status = {};
};
// Resolves a DOS name (relative or full) to the host. Every directory on
// the way must exist; the last component may be missing.
Resolved Resolve(const std::string& dosName);

// The host entry of a DOS component in a host directory: the exact name
// first, otherwise the first case-insensitive match in byte order.
bool LookUp(const std::string& hostDir, const std::string& component, std::string& hostName);

// The DOS attributes of a host entry (stat is followed through links).
bool Attributes(const std::string& hostPath, uint8_t& attributes);
// The host status of a resolved entry (followed through links): the one
// the lookup found when it has it, else a new stat.
bool StatusOf(const Resolved& where, struct stat& status);
// The attributes of a resolved entry without the hidden and system bits
// (directory, read-only, archive), for callers that look at no others:
// they need no extended attribute read.
bool BasicAttributes(const Resolved& where, uint8_t& attributes);

// The file that find-first found last, when `dosName` names it too: its
// lookup as find-first made it, status included, so that a program found
// by a search is started without a second lookup (the start itself fails
// if the file went away since). Forgotten at the start of a run.
bool LastFoundFile(const std::string& dosName, Resolved& where);
void ForgetLastFoundFile();

// True when a host directory's owner has no write permission: the DOS view
// then refuses new entries in it and the removal of entries, also for a
// host user (root) whom the host would let change it.
bool DirectoryRefusesChanges(const std::string& hostDir);

// For a file about to be created or replaced at a host path: 0, or access
// denied when the write would land outside the mapped drives (through a
// link, or a directory that is one) or on anything but a plain file.
uint16_t CheckWriteDestination(const std::string& hostPath);
// Creates the file at a host path, or empties it, for writing (`access`:
// O_WRONLY or O_RDWR; `onlyNew`: an existing file is refused). Opened
// without waiting and emptied only once it is seen to be a plain file, so
// that a FIFO put in its place meanwhile neither blocks nor is taken.
// Gives 0 and the descriptor, or a DOS error code.
uint16_t CreatePlainFile(const std::string& hostPath, int access, bool onlyNew, int& fd);
// For an entry about to be erased: 0, or access denied when its directory
// lies outside the mapped drives or it is neither a plain file nor a link.
uint16_t CheckErasable(const Resolved& where);

// Takes the execute permissions from the plain file at a host path (a link
// is left alone), as from every file a DOS program changes.
void ClearExecuteBitsAt(const std::string& hostPath);

// Maps an errno value to a DOS error code.
uint16_t DosErrorOf(int error);

// --- runs -------------------------------------------------------------------
// Takes the lock of the host working directory, the start directory (named
// as DOS names it), for the rest of the run: while another run holds it,
// says so in one line on standard error and waits. A run started from
// inside a run of the same start directory goes on at once. A file system
// without locks lets every run go on.
void LockStartDirectory(const std::string& dosDirectory);

// --- signals ----------------------------------------------------------------
// SIGPIPE ignored for the whole run (unless the driver was started with it
// ignored already): output to a pipe whose reader is gone fails its write,
// and the driver says so.
void IgnoreBrokenPipes();
// SIGXFSZ ignored in the same way: a write past the host's limit on file
// sizes (ulimit -f) fails as on a full disk. DOS programs write from inside
// the driver, so the signal would end the driver itself.
void IgnoreFileSizeLimit();
// Around a child: from before it starts, SIGINT and SIGQUIT (which a
// terminal sends the child as well) leave the driver waiting, and SIGTERM
// and SIGHUP are passed on to the child; ChildStarted names the child, and
// EndSignalWatch puts the actions back and gives the signal that came (0
// when none did). A signal the driver was started to ignore stays ignored.
// Children that run beside one another are watched alike: each is named
// by ChildStarted and forgotten by ChildEnded, and SignalCaught gives the
// signal that came so far. A child forked to run a DOS program puts back
// the actions the driver had before the watch with ForgetSignalWatchInChild.
void WatchSignalsForChild();
void ChildStarted(pid_t child);
void ChildEnded(pid_t child);
int SignalCaught();
int EndSignalWatch();
void ForgetSignalWatchInChild();
// The signals whose action the driver changed (SIGPIPE ignored, the ones
// watched around a child caught): a child starts with their default
// actions, and with all others as the driver was started.
const sigset_t& SignalsToDefaultInChild();
// The same set given to posix_spawn.
void DefaultSignalsInChild(posix_spawnattr_t& attributes);

// --- children beside one another --------------------------------------------
// An empty directory for the TEMP and TMP of a tool that runs beside
// others: in the driver's TEMP or TMP, or /tmp, where DOS can name it,
// else in `toolDir` (the tool's own working directory). False when none
// can be made.
bool MakeJobDirectory(const std::string& toolDir, std::string& hostDir);
// When the tool is done with it: left empty, it is kept for the next
// tool; otherwise it is removed with everything in it, following no link.
void ReleaseJobDirectory(const std::string& hostDir);
// The kept ones removed, as the run ends.
void RemoveIdleJobDirectories();
// Stops every job that still runs and forgets them all, as the run ends.
void DropAllJobs();

// --- state of the run -------------------------------------------------------
uint8_t CurrentDrive();
void SetCurrentDrive(uint8_t letter);
const std::string& DriveDirectoryOf(uint8_t letter);  // "\" or "\WORK"
void SetDriveDirectory(uint8_t letter, const std::string& dir);
bool StandardOutputWasClosed();

// The memory block, the last completion value and the vectors as at start.
void ResetProcessState();
// No environment value translated yet, as at the start of a run.
void ForgetTranslations();
// No directory listing kept, as at the start of a run.
void ForgetListings();
// The same in a child forked from the driver, which must leave alone the
// notifications and watches it shares with the driver.
void ForgetListingsInForkedChild();
// Only the listings of directories unchanged for a while kept: called
// whenever the driver creates or erases a file.
void ForgetChangingListings();
// The same as a program starts, which may change any directory (and will
// make the driver look at its directories again).
void NoteProgramRun();
// The host working directory not yet moved by the driver, as at the start
// of a run (or after a test moved it itself).
void ForgetHostDirectory();

}  // namespace host
}  // namespace zel

#endif
