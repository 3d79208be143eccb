// The DOS services the driver relies on: file search, paths, environment,
// directories, program execution and the process end.
//
// Everything here speaks DOS: paths such as C:\WORK\PROG.BAS, ';'-separated
// lists, DOS error codes. Three backends implement them: POSIX (posix/),
// Win32 (win32/) and real DOS over INT 21h (dos/). The path rules
// (ExpandPath, SplitPath: dos_paths.cpp) and the search along a list
// (SearchFileInList: file_list_search.cpp) are shared by all three, over
// the little each backend gives them (backend.h). File names handed to DOS
// are cut to 79 bytes.
#ifndef ZEL_PLATFORM_DOS_SERVICES_H
#define ZEL_PLATFORM_DOS_SERVICES_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// DOS error codes the backends give.
constexpr uint16_t dosOk = 0;
constexpr uint16_t dosFileNotFound = 2;
constexpr uint16_t dosPathNotFound = 3;
constexpr uint16_t dosTooManyOpenFiles = 4;
constexpr uint16_t dosAccessDenied = 5;
constexpr uint16_t dosInvalidHandle = 6;
constexpr uint16_t dosNotEnoughMemory = 8;
constexpr uint16_t dosBadFormat = 11;
constexpr uint16_t dosInvalidDrive = 15;
constexpr uint16_t dosNoMoreFiles = 18;
constexpr uint16_t dosNotReady = 21;
constexpr uint16_t dosWriteFault = 29;
constexpr uint16_t dosReadFault = 30;
constexpr uint16_t dosGeneralFailure = 31;
constexpr uint16_t dosDiskFull = 39;

// Directory entry attributes.
constexpr uint8_t attrReadOnly = 0x01;
constexpr uint8_t attrHidden = 0x02;
constexpr uint8_t attrSystem = 0x04;
constexpr uint8_t attrVolumeLabel = 0x08;
constexpr uint8_t attrDirectory = 0x10;
constexpr uint8_t attrArchive = 0x20;
// The entries that count as files: read-only, hidden, system, archive.
constexpr uint8_t attrAnyFile = 0x27;

// After a search or a program start: 0 or the DOS error code.
extern uint16_t lastDosError;

// Tries the name itself (a plain name: the current directory), then each
// ';'-separated element of the list joined with the name. The first hit that
// is neither a directory nor a volume label, as built; empty if none.
DosName SearchFileInList(const DosName& name, const LineText& list);

// The full upper-case path: drive, that drive's current directory unless a
// backslash follows the drive, "." and ".." resolved, never above the root.
// As on DOS, '/' separates the components as the backslash does; the full
// path has backslashes only.
DosName ExpandPath(const DosName& name);

// True when both names lead to one existing file: the host's own identity
// of the file, whatever names, drives or links lead there (a name DOS
// shortens, a second drive on the same directory, a hard link). A device
// is no file.
bool SameFile(const DosName& one, const DosName& other);

// The longest full path DOS names, and the longest directory part (through
// the last backslash): "C:\" and 63 bytes of directories and a backslash.
// A current directory is at most one byte shorter than a directory part.
constexpr uint16_t maxDosPath = 79;
constexpr uint16_t maxDosDirectoryPart = 67;
// ExpandPath, for the backends: false when the full path is longer than
// DOS allows, which DOS refuses as a path it cannot find (`full` is then
// the path cut as ExpandPath cuts it).
bool ExpandPathWithinLimits(const DosName& name, DosName& full);

// dir: up to the last backslash (or '/') or ':'; name: to the first '.'; ext:
// the rest.
void SplitPath(const DosName& path, DirectoryPart& dir, NamePart& name, ExtensionPart& ext);

// The value of an environment variable, empty when it is not set.
LineText GetEnvironment(const LineText& name);

// Looks for a directory entry matching the name (wildcards * and ? allowed in
// the last component) and the attribute mask; sets lastDosError.
void FindFirstFile(const DosName& name, uint8_t attributes);

// Runs the program file as a child and waits for it. The tail is cut to 126
// bytes. Sets lastDosError (0 when the child was started).
void ExecuteProgram(const DosName& path, const LineText& tail);

// The last child's completion value: low byte its exit code, high byte how it
// ended (0 = normally).
uint16_t ChildExitCode();

// Exchanges the interrupt vectors saved at start-up with the current ones.
void SwapInterruptVectors();

// The driver's own file path (empty when the system cannot give it) and its
// command-line items, split at runs of bytes 0 to 32.
DosName ProgramFilePath();
uint16_t ArgumentCount();
LineText ArgumentAt(uint16_t index);
// The command line from the item `index` on (1: the first), as a command
// tail holds it for a program: on a host whose arguments come apart, one
// that held blanks stands in double quotes, so that it reaches the
// program whole; on DOS, the tail as it was typed.
LineText ArgumentTailFrom(uint16_t index);

// Drive, ':', backslash and directory; a trailing backslash only at a root.
NameText CurrentDirectory();
// A leading drive is made current too; a drive alone changes only the drive.
// Gives 0 or a DOS error code; a failure changes nothing.
uint16_t ChangeDirectory(const DosName& path);

// Deletes a file; gives 0 or a DOS error code. Leaves lastDosError alone.
uint16_t EraseFile(const DosName& name);

// The register record of a direct INT 21h call.
struct DosRegisters {
  uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
  uint8_t Al() const { return static_cast<uint8_t>(ax & 0xFF); }
  uint8_t Ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t Dl() const { return static_cast<uint8_t>(dx & 0xFF); }
};
constexpr uint16_t carryFlag = 0x0001;

// INT 21h with the registers given; the results come back in them.
void CallDos(DosRegisters& registers);

// The driver's memory block: its program segment prefix, the top of its heap
// (segment and offset) and the segment at which the block ended at start-up.
struct FarPointer {
  uint16_t segment;
  uint16_t offset;
};
uint16_t ProgramSegmentPrefix();
FarPointer HeapTop();
uint16_t BlockEndAtStart();

// Ends the process with the low byte of the halt code as its exit status.
// Standard output is flushed first; other files are left as they are.
[[noreturn]] void EndProgram(uint16_t haltCode);

}  // namespace zel

#endif
