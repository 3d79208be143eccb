// INT 21h's drive and directory functions: the current drive (0Eh, 19h),
// directories (39h, 3Ah, 3Bh, 47h), attributes (43h), renames (56h), the
// true name (60h), free space (36h) and the transfer area (1Ah, 2Fh).
#include <string>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint8_t lastDrive = 26;

uint8_t CurrentDriveLetter() { return CurrentDirectory().At(1); }

// The drive of DL (0: the current one, 1: A:, ...), 0 when there is none.
uint8_t DriveOfNumber(uint8_t number) {
  uint8_t letter = number == 0 ? CurrentDriveLetter() : static_cast<uint8_t>('A' + number - 1);
  return number <= lastDrive && DriveExists(letter) ? letter : 0;
}

void Report(DosKernel& dos, uint16_t error) {
  if (error != dosOk) return dos.Fail(error);
  dos.Succeed();
}

void SelectDrive(DosKernel& dos) {
  uint8_t number = dos.Dl();
  if (number < lastDrive && DriveExists(static_cast<uint8_t>('A' + number))) {
    DosName drive;
    drive.AppendByte(static_cast<uint8_t>('A' + number));
    drive.AppendByte(':');
    ChangeDirectory(drive);
  }
  dos.SetAl(lastDrive);
}

// 3Bh changes the directory of the drive the path names, but the current
// drive stays.
void ChangeDirectoryCall(DosKernel& dos) {
  DosName path = dos.NameAt(dos.At(Register::ds, Register::dx));
  uint8_t current = CurrentDriveLetter();
  if (path.IsEmpty()) return dos.Fail(dosPathNotFound);
  uint16_t error = ChangeDirectory(path);
  if (error == dosInvalidDrive) error = dosPathNotFound;
  if (error == dosOk && CurrentDriveLetter() != current) {
    DosName drive;
    drive.AppendByte(current);
    drive.AppendByte(':');
    ChangeDirectory(drive);
  }
  if (error == dosOk) WriteCurrentDirectories(dos);
  Report(dos, error);
}

}  // namespace

void WriteCurrentDirectories(DosKernel& dos) {
  uint16_t size = dos.version.major >= 4 ? currentDirectoryEntrySize : olderDirectoryEntrySize;
  for (uint8_t drive = 0; drive < lastDrive; ++drive) {
    uint32_t entry = Linear(currentDirectorySegment, static_cast<uint16_t>(drive * size));
    dos.memory.Fill(entry, 0, size);
    uint8_t letter = static_cast<uint8_t>('A' + drive);
    std::string path = std::string(1, static_cast<char>(letter)) + ":\\";
    bool exists = DriveExists(letter);
    if (exists) {
      DosName directory = DriveDirectory(letter);
      path = std::string(1, static_cast<char>(letter)) + ":" + std::string(directory.Text(), directory.Length());
    }
    if (path.size() > 66) path.resize(66);
    dos.memory.Write(entry, path.c_str(), static_cast<uint32_t>(path.size() + 1));
    dos.memory.SetWord(entry + 0x43, exists ? 0x4000 : 0);  // a physical drive
    dos.memory.SetWord(entry + 0x49, 0xFFFF);               // no cluster known
    dos.memory.SetDoubleWord(entry + 0x4B, 0xFFFFFFFF);     // no redirector
    dos.memory.SetWord(entry + 0x4F, 2);                    // the root's backslash
  }
}

namespace {

void CurrentDirectoryCall(DosKernel& dos) {
  uint8_t letter = DriveOfNumber(dos.Dl());
  if (letter == 0) return dos.Fail(dosInvalidDrive);
  DosName directory = DriveDirectory(letter);
  std::string text(directory.Text(), directory.Length());
  if (!text.empty() && text[0] == '\\') text.erase(0, 1);
  if (text.size() > 63) text.resize(63);
  dos.memory.Write(dos.At(Register::ds, Register::si), text.c_str(), static_cast<uint32_t>(text.size() + 1));
  dos.Set(Register::ax, 0x0100);  // what DOS leaves in AX
  dos.Succeed();
}

void AttributesCall(DosKernel& dos) {
  DosName name = dos.NameAt(dos.At(Register::ds, Register::dx));
  if (dos.Al() == 0) {
    uint8_t attributes = 0;
    uint16_t error = GetAttributes(name, attributes);
    if (error != dosOk) return dos.Fail(error);
    dos.Set(Register::cx, attributes);
    dos.Set(Register::ax, attributes);
    return dos.Succeed();
  }
  if (dos.Al() != 1) return dos.Unprovided();
  uint16_t attributes = dos.Get(Register::cx);
  if (attributes > 0xFF) return dos.Fail(dosAccessDenied);
  Report(dos, SetAttributes(name, static_cast<uint8_t>(attributes)));
}

// Each component of a full path as DOS keeps it: the name cut to 8 bytes,
// the extension to 3 (PROG.BASX is PROG.BAS).
std::string ShortComponents(const std::string& full) {
  std::string out = full.substr(0, 3);
  size_t start = 3;
  while (start <= full.size()) {
    size_t end = full.find('\\', start);
    if (end == std::string::npos) end = full.size();
    std::string part = full.substr(start, end - start);
    size_t dot = part.find('.');
    std::string base = part.substr(0, dot).substr(0, 8);
    std::string extension = dot == std::string::npos ? std::string() : part.substr(dot + 1).substr(0, 3);
    if (start > 3) out += '\\';
    out += extension.empty() ? base : base + "." + extension;
    start = end + 1;
  }
  return out;
}

void TrueNameCall(DosKernel& dos) {
  DosName name = dos.NameAt(dos.At(Register::ds, Register::si));
  if (name.IsEmpty()) return dos.Fail(dosFileNotFound);
  DosName full = ExpandPath(name);
  std::string text = ShortComponents(std::string(full.Text(), full.Length()));
  if (text.empty() || !DriveExists(static_cast<uint8_t>(text[0]))) return dos.Fail(dosInvalidDrive);
  dos.memory.Write(dos.At(Register::es, Register::di), text.c_str(), static_cast<uint32_t>(text.size() + 1));
  dos.Succeed();
}

// 36h: the space in clusters of 32 KB (64 sectors of 512 bytes), at most
// what a 16-bit count holds, as DOS gives it for a large drive.
void FreeSpaceCall(DosKernel& dos) {
  uint8_t letter = DriveOfNumber(dos.Dl());
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  if (letter == 0 || DriveSpace(letter, freeBytes, totalBytes) != dosOk) {
    dos.Set(Register::ax, 0xFFFF);
    return;
  }
  constexpr uint64_t cluster = 64 * 512;
  auto clusters = [](uint64_t bytes) { return static_cast<uint16_t>(bytes / cluster > 0xFFFE ? 0xFFFE : bytes / cluster); };
  dos.Set(Register::ax, 64);
  dos.Set(Register::bx, clusters(freeBytes));
  dos.Set(Register::cx, 512);
  dos.Set(Register::dx, clusters(totalBytes));
}

}  // namespace

void DirectoryFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x0E: return SelectDrive(dos);
    case 0x19: return dos.SetAl(static_cast<uint8_t>(CurrentDriveLetter() - 'A'));
    case 0x1A:
      dos.dta = FarAddress{dos.Get(Register::ds), dos.Get(Register::dx)};
      return;
    case 0x2F:
      dos.Set(Register::es, dos.dta.segment);
      dos.Set(Register::bx, dos.dta.offset);
      return;
    case 0x36: return FreeSpaceCall(dos);
    case 0x39: return Report(dos, MakeDirectory(dos.NameAt(dos.At(Register::ds, Register::dx))));
    case 0x3A: return Report(dos, RemoveDirectory(dos.NameAt(dos.At(Register::ds, Register::dx))));
    case 0x3B: return ChangeDirectoryCall(dos);
    case 0x43: return AttributesCall(dos);
    case 0x47: return CurrentDirectoryCall(dos);
    case 0x56:
      return Report(dos, RenameEntry(dos.NameAt(dos.At(Register::ds, Register::dx)),
                                     dos.NameAt(dos.At(Register::es, Register::di))));
    case 0x60: return TrueNameCall(dos);
    default: return dos.NotProvided(0x21);
  }
}

}  // namespace machine
}  // namespace zel
