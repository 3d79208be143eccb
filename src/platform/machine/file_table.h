// The open files of the machine, as DOS's system file table holds them: one
// entry per open, shared by every handle that duplication or inheritance
// made of it, with a count of those handles. A program's handles are the
// bytes of its job file table (in its PSP, or where 67h moved it), each the
// number of an entry here; FFh is a closed handle.
#ifndef ZEL_PLATFORM_MACHINE_FILE_TABLE_H
#define ZEL_PLATFORM_MACHINE_FILE_TABLE_H

#include <stdint.h>

#include <string>
#include <vector>

namespace zel {
namespace machine {

constexpr uint8_t closedHandle = 0xFF;

enum class FileKind : uint8_t {
  file,           // a host file through the platform's handle
  console,        // reads the driver's standard input, writes its standard output
  consoleErrors,  // the same, writing to the driver's standard error
  null,           // NUL and the devices the machine has nothing behind (AUX, PRN, COMn, LPTn)
};

struct OpenFile {
  FileKind kind = FileKind::null;
  int32_t host = -1;      // the platform's handle of a file
  uint8_t mode = 0;       // DOS's open mode: access in bits 0-2, no-inherit in bit 7
  uint16_t references = 0;
  uint8_t drive = 0;      // the drive letter of a file
  std::string name;       // the full DOS name, or the device's name
  bool written = false;  // since the open: IOCTL's "not written" bit
  // A time set with 5701h: it is set again at the close, so that writes
  // after it do not change it (DOS writes the time at the close).
  bool stampSet = false;
  uint32_t stamp = 0;

  bool IsDevice() const { return kind != FileKind::file; }
};

class FileTable {
 public:
  // No open files but the devices that the first programs inherit.
  void Reset();

  // The number of a new entry (references 1), or closedHandle when the
  // table is full.
  uint8_t Add(const OpenFile& file);
  OpenFile* At(uint8_t number);
  // One more handle for the entry.
  void Reference(uint8_t number);
  // One handle less; the entry closes with the last one. Gives 0 or the
  // DOS error of the close.
  uint16_t Release(uint8_t number);

  // The entries that the driver's PSP holds: console in and out, console
  // errors, AUX, PRN.
  static constexpr uint8_t consoleEntry = 0;
  static constexpr uint8_t errorEntry = 1;
  static constexpr uint8_t auxEntry = 2;
  static constexpr uint8_t printerEntry = 3;

 private:
  std::vector<OpenFile> files_;
};

}  // namespace machine
}  // namespace zel

#endif
