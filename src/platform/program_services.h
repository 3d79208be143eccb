// The DOS services that DOS programs need beyond the driver's own: opens for
// writing and for both ways, seeks, directories, renames, attributes, file
// times, directory listings for find-first, the free space of a drive and
// the whole environment. The DOS machine (platform/machine) runs programs
// over these and the services of dos_services.h and file_handles.h, so that
// a program sees the same drive map, names and read-only rules as the
// driver.
//
// Like the other services they speak DOS: names such as C:\WORK\PROG.BAS
// and DOS error codes. Handles are the backend's own numbers.
#ifndef ZEL_PLATFORM_PROGRAM_SERVICES_H
#define ZEL_PLATFORM_PROGRAM_SERVICES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "common/bounded_string.h"

namespace zel {

// More DOS error codes.
constexpr uint16_t dosInvalidFunction = 1;
constexpr uint16_t dosInvalidAccess = 12;
constexpr uint16_t dosInvalidData = 13;
constexpr uint16_t dosCurrentDirectory = 16;
constexpr uint16_t dosNotSameDevice = 17;
constexpr uint16_t dosSeekError = 25;
constexpr uint16_t dosFileExists = 80;

// The access an open asks for: the low bits of DOS's open mode.
constexpr uint8_t accessRead = 0;
constexpr uint8_t accessWrite = 1;
constexpr uint8_t accessReadWrite = 2;

int32_t StandardErrorHandle();

// Opens an existing file. Writing is refused for a read-only file, as
// creating it is; a directory or a name with wildcards is never opened.
uint16_t OpenFileHandle(const DosName& name, uint8_t access, int32_t& handle);
// Creates a file for reading and writing, or empties an existing one; with
// `onlyNew` an existing file fails with dosFileExists. A read-only attribute
// asked for takes effect when the file is closed, as on DOS: the new handle
// can still write.
uint16_t CreateFileHandle(const DosName& name, uint8_t attributes, bool onlyNew, int32_t& handle);

// Moves the position: origin 0 the start (the offset unsigned), 1 the
// position, 2 the end. The new position is given, within DOS's 32 bits (a
// sum past 4 GB wraps, as on DOS); one before the start is refused.
uint16_t SeekHandle(int32_t handle, int32_t offset, uint8_t origin, uint32_t& position);
// The bytes a write at the handle's position can add before the file would
// pass the largest size DOS has (FFFFFFFFh bytes).
uint32_t RoomBelowLargestFile(int32_t handle);
// True when a write since the last call failed at the host's limit on file
// sizes (ulimit -f), which fails a write as a full disk does.
bool TakeFileSizeLimitMet();
// Cuts or extends the file to the current position (DOS's write of no
// bytes).
uint16_t TruncateHandle(int32_t handle);
// Writes out what the host keeps back for the file.
uint16_t CommitHandle(int32_t handle);
// Sets the modification time from a packed DOS date (high word) and time.
uint16_t SetHandleStamp(int32_t handle, uint32_t stamp);
// The file's size, or 0 when it cannot be given.
uint32_t HandleSize(int32_t handle);
// True when a read of the handle would give a byte now, without waiting.
bool InputWaiting(int32_t handle);

// Takes the execute permissions from a file a DOS program writes or cuts
// (renamed and created files lose them in RenameEntry and
// CreateFileHandle): no DOS program makes a host program.
void ClearExecuteBits(int32_t handle);
// True when a DOS program may start the host program of this name: only
// one that the user's setting names the place of (ZEL_HOST_EXEC on POSIX).
bool DosProgramsMayStart(const DosName& path);

uint16_t RenameEntry(const DosName& from, const DosName& to);
uint16_t MakeDirectory(const DosName& name);
uint16_t RemoveDirectory(const DosName& name);
uint16_t GetAttributes(const DosName& name, uint8_t& attributes);
// Only read-only, hidden, system and archive can be set.
uint16_t SetAttributes(const DosName& name, uint8_t attributes);

// One entry found in a directory, as find-first gives it.
struct DirectoryEntry {
  char name[13];  // 8.3, upper case, zero-terminated
  uint8_t attributes;
  uint32_t stamp;  // packed DOS date (high word) and time
  uint32_t size;
};
// The entries matching a name (wildcards allowed in its last component)
// and an attribute mask, in a fixed order: "." and ".." first where they
// are asked for, then directories, then files, each by name.
// dosNoMoreFiles when nothing matches.
uint16_t ListEntries(const DosName& pattern, uint8_t mask, std::vector<DirectoryEntry>& entries);

// True when the drive letter (upper case) names a drive of the view.
bool DriveExists(uint8_t letter);
// The free and total bytes of a drive.
uint16_t DriveSpace(uint8_t letter, uint64_t& freeBytes, uint64_t& totalBytes);

// The local date and time, as DOS's clock gives them.
struct DosClock {
  uint16_t year;
  uint8_t month, day, weekday;  // weekday: 0 Sunday
  uint8_t hour, minute, second, hundredths;
};
DosClock LocalClock();

// Calls `onStop` when the user presses Ctrl-C (byCtrlC true) or the
// system tells the run to end (false), from a signal handler: it may only
// note the request. Until StopWatchingBreaks, these do not end the driver
// itself.
void WatchBreaks(void (*onStop)(bool byCtrlC));
void StopWatchingBreaks();
// Waits until the handle can be read (or written) without waiting, or
// `stop` is set (by `onStop`, from a signal handler): false for a stop. A
// stop that comes just before the wait is seen too.
bool WaitForHandle(int32_t handle, bool forWriting, const volatile bool& stop);

// The environment as a DOS program gets it: NAME=VALUE strings with the
// values in DOS form (PATH, LIB, INCLUDE, COMSPEC, TEMP and TMP translated
// as the driver sees them).
std::vector<std::string> DosEnvironmentStrings();

}  // namespace zel

#endif
