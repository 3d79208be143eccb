// The Win32 backend's view of the host. Windows keeps DOS's drive letters,
// backslashes and per-drive current directories, so DOS paths are Windows
// paths: the backend expands them, shortens over-long components as DOS
// does, and names what Windows gives back in its short 8.3 form.
#ifndef ZEL_PLATFORM_WIN32_HOST_H
#define ZEL_PLATFORM_WIN32_HOST_H

#include <stdint.h>

#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "platform/common/dos_names.h"
#include "platform/common/host_program.h"

namespace zel {
namespace host {

// Sets up the DOS view from the current directory and the command-line
// items (each split again at runs of bytes 0 to 32). On failure, `error`
// says why.
bool StartHost(int argc, char** argv, std::string& error);

struct Resolved {
  uint16_t error;        // 0, or the DOS error of the name
  std::string path;      // the full path to hand to Windows
  std::string lastName;  // the last component (upper case); empty for "C:\WORK\"
};
// A DOS name (relative or full) as the full path Windows is given.
Resolved Resolve(const std::string& dosName);
// The directory of the last component, with its backslash ("C:\WORK\").
std::string DirectoryOf(const Resolved& where);

// A Windows path as DOS names it: the short form, upper case, at most 79
// bytes, every component an 8.3 name. False when DOS cannot name it.
bool DosPathOfHost(const std::string& hostPath, std::string& dosPath);

// The DOS attributes of an entry; false when there is none.
bool Attributes(const std::string& path, uint8_t& attributes);

// Maps a Windows error code to a DOS error code.
uint16_t DosErrorOf(unsigned long error);
// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack: a full disk for
// the user.
constexpr unsigned long errorDiskQuotaExceeded = 1295;

// The current drive letter and each drive's current directory from its
// root ("\" or "\WORK"), as Windows keeps them.
uint8_t CurrentDrive();
std::string DriveDirectoryOf(uint8_t letter);
bool DriveExists(uint8_t letter);

bool StandardOutputWasClosed();

// --- handles ------------------------------------------------------------
// The Windows handle behind a backend handle number: 0, 1 and 2 stand for
// the standard streams as they are when used, every other number is a
// Windows handle (which fits in 32 bits and is never below 4).
void* WindowsHandle(int32_t handle);
int32_t HandleNumber(void* handle);
bool IsStandardStream(int32_t handle);

// --- write checks (write_checks.cpp) ----------------------------------------
// True for a last component that Windows takes for a device in any
// directory: DOS's own device names and Windows' further ones (COM5, LPT9,
// CONOUT$, ...). Such a name never reaches Windows as a file's.
bool WindowsDeviceName(const std::string& lastName);
// True when the open entry is where a program may change things: its final
// path, links and junctions followed, lies on a drive letter. Under Wine a
// link that leads out of every drive gives a path of no drive.
bool OnADrive(void* handle);
// The same for an entry named by a Windows path (a directory, say), which
// must be a file or a directory: no device, no pipe.
bool EntryOnADrive(const std::string& path);
// Opens a file for writing, `create` making it when it is missing (with
// `onlyNew`, an existing one fails with dosFileExists), and checks it: only
// a plain file on a drive, not read-only, is kept; a file that this call
// made and that fails the check is removed again. Emptied afterwards when
// `empty` is set. Gives 0 and the handle, or a DOS error code.
struct WriteOpen {
  unsigned long access;  // GENERIC_WRITE, or with GENERIC_READ
  bool create;
  bool onlyNew;
  bool empty;
};
uint16_t OpenForWriting(const std::string& path, const WriteOpen& how, void*& handle);

// The memory block and the last completion value as at start.
void ResetProcessState();

// --- console events (program_breaks.cpp) -----------------------------------
// True when Ctrl-C or the end of the run came for the DOS program that
// runs and the machine has not taken it yet: a read or write that was
// cancelled then ends there (file_handles.cpp), any other is made again.
bool StopWaitingToBeTaken();
// Around a read or write of a standard handle, which may wait: Begin gives
// false for a read, which is then not made, when the machine has a stop to
// take; a call begun is cancelled by a stop that comes while it waits.
bool BeginWaitingCall(bool writing);
void EndWaitingCall();

// --- children ---------------------------------------------------------------
// 0 and where the program file lies, or the DOS error that keeps it from
// being started: no such file, a directory, or no memory left for a child.
uint16_t CheckProgramFile(const DosName& path, Resolved& where);
// A child's environment block: the driver's, with `replaced` (NAME=VALUE
// items) in place of the same names and the exact tail in CMDLINE.
std::vector<char> ChildEnvironment(const std::string& tail, const std::vector<std::string>& replaced);
// A Windows exit code as a DOS completion value: the exit code in the low
// byte; a Ctrl-C end is 1 in the high byte, every other end that leaves no
// DOS exit code (a crash, a code past 255) is 2, an abort.
uint16_t CompletionOf(unsigned long code);
// Stops every job that still runs and forgets them all, as the run ends.
void DropAllJobs();

}  // namespace host
}  // namespace zel

#endif
