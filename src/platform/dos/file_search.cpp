// Find-first with an attribute mask, through a transfer area of the
// driver's own, the search along a directory list, and erasing a file.
#include "common/lead_byte.h"
#include "platform/dos/dos_runtime.h"

namespace zel {

uint16_t lastDosError = 0;

namespace {

// The find-first transfer area; the default one in the program segment
// prefix lies over the command tail.
uint8_t searchArea[43];
constexpr uint16_t foundAttributeOffset = 0x15;

// An entry counts when each of its hidden, system, directory and volume
// label bits was asked for. DOS already filters so; the test keeps a DOS
// that gives more (directories for a mask without them) from being believed.
bool MaskAdmits(uint8_t entryAttributes, uint8_t mask) {
  uint8_t special = entryAttributes & (attrHidden | attrSystem | attrDirectory | attrVolumeLabel);
  return (special & ~mask) == 0;
}

uint16_t FindEntry(const DosName& name, uint8_t mask) {
  DosRegisters registers = dos::Registers(0x1A00);
  registers.dx = dos::OffsetOf(searchArea);
  CallDos(registers);
  registers = dos::Registers(0x4E00);
  registers.cx = mask;
  uint16_t error = dos::CallWithName(registers, name);
  while (error == dosOk && !MaskAdmits(searchArea[foundAttributeOffset], mask)) {
    registers = dos::Registers(0x4F00);
    CallDos(registers);
    error = (registers.flags & carryFlag) != 0 ? registers.ax : dosOk;
  }
  return error;
}

// True when a list element needs no backslash before the name: it ends
// with ':' or '\\' that is not the second byte of a double-byte character.
bool EndsWithSeparator(const DosName& element) {
  uint8_t last = 0;
  for (uint16_t i = 1; i <= element.Length(); ++i) {
    last = element.At(i);
    if (IsLeadByte(last) && i < element.Length()) {
      ++i;
      last = 0;
    }
  }
  return last == ':' || last == '\\';
}

// An empty list element gives \NAME: the current drive's root.
bool IsPlainFile(const DosName& candidate) { return FindEntry(candidate, attrAnyFile) == dosOk; }

}  // namespace

void FindFirstFile(const DosName& name, uint8_t attributes) { lastDosError = FindEntry(name, attributes); }

DosName SearchFileInList(const DosName& name, const LineText& list) {
  if (IsPlainFile(name)) return name;
  uint16_t start = 1;
  while (start <= list.Length()) {
    uint16_t end = list.FindByte(';', start);
    if (end == 0) end = static_cast<uint16_t>(list.Length() + 1);
    DosName candidate = list.Slice(start, static_cast<uint16_t>(end - 1));
    if (!EndsWithSeparator(candidate)) candidate.AppendByte('\\');
    candidate.Append(name);
    if (IsPlainFile(candidate)) return candidate;
    start = static_cast<uint16_t>(end + 1);
  }
  return DosName();
}

uint16_t EraseFile(const DosName& name) {
  DosRegisters registers = dos::Registers(0x4100);
  return dos::CallWithName(registers, name);
}

}  // namespace zel
