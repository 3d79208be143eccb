// The current drive and the current directory of each drive, kept by DOS.
#include "platform/backend.h"
#include "platform/dos/dos_runtime.h"

namespace zel {

namespace {

bool IsDriveLetter(uint8_t letter) { return letter >= 'A' && letter <= 'Z'; }

uint16_t SelectDrive(uint8_t letter) {
  if (!IsDriveLetter(letter)) return dosInvalidDrive;
  DosRegisters registers = dos::Registers(0x0E00);
  registers.dx = static_cast<uint16_t>(letter - 'A');
  CallDos(registers);
  // The call reports nothing: a drive that does not exist is not selected.
  return CurrentDriveLetter() == letter ? dosOk : dosInvalidDrive;
}

}  // namespace

uint8_t CurrentDriveLetter() {
  DosRegisters registers = dos::Registers(0x1900);
  CallDos(registers);
  return static_cast<uint8_t>('A' + registers.Al());
}

DosName DriveDirectory(uint8_t driveLetter) {
  DosName directory = "\\";
  if (!IsDriveLetter(driveLetter)) return directory;
  uint8_t buffer[64 + 1] = {};
  DosRegisters registers = dos::Registers(0x4700);
  registers.dx = static_cast<uint16_t>(driveLetter - 'A' + 1);
  registers.si = dos::OffsetOf(buffer);
  CallDos(registers);
  if ((registers.flags & carryFlag) != 0) return directory;  // no such drive: its root
  for (uint16_t i = 0; i < 64 && buffer[i] != 0; ++i) directory.AppendByte(buffer[i]);
  return directory;
}

NameText CurrentDirectory() {
  NameText out;
  uint8_t drive = CurrentDriveLetter();
  out.AppendByte(drive);
  out.AppendByte(':');
  out.Append(DriveDirectory(drive));
  return out;
}

uint16_t ChangeDirectory(const DosName& path) {
  if (path.IsEmpty()) return dosPathNotFound;
  DosName full = ExpandPath(path);
  uint8_t letter = full.At(1);
  if (path.Length() == 2 && full.Length() >= 2 && path.At(2) == ':') return SelectDrive(letter);  // a drive alone
  if (!IsDriveLetter(letter)) return dosInvalidDrive;
  // DOS takes a directory without its closing backslash, except the root.
  if (full.Length() > 3 && full.At(full.Length()) == '\\') full.Truncate(static_cast<uint16_t>(full.Length() - 1));
  DosRegisters registers = dos::Registers(0x3B00);
  uint16_t error = dos::CallWithName(registers, full);
  if (error != dosOk) return error;  // nothing has changed
  return SelectDrive(letter);
}

}  // namespace zel
