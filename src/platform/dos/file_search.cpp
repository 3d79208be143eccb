// Find-first with an attribute mask, through a transfer area of the
// driver's own, and erasing a file.
#include "platform/attribute_mask.h"
#include "platform/dos/dos_runtime.h"

namespace zel {

uint16_t lastDosError = 0;

namespace {

// The find-first transfer area; the default one in the program segment
// prefix lies over the command tail.
uint8_t searchArea[43];
constexpr uint16_t foundAttributeOffset = 0x15;

uint16_t FindEntry(const DosName& name, uint8_t mask) {
  DosRegisters registers = dos::Registers(0x1A00);
  registers.dx = dos::OffsetOf(searchArea);
  CallDos(registers);
  registers = dos::Registers(0x4E00);
  registers.cx = mask;
  uint16_t error = dos::CallWithName(registers, name);
  // DOS already weighs the mask; testing again keeps a DOS that gives more
  // (directories for a mask without them) from being believed.
  while (error == dosOk && !MaskAdmits(searchArea[foundAttributeOffset], mask)) {
    registers = dos::Registers(0x4F00);
    CallDos(registers);
    error = (registers.flags & carryFlag) != 0 ? registers.ax : dosOk;
  }
  return error;
}

}  // namespace

void FindFirstFile(const DosName& name, uint8_t attributes) { lastDosError = FindEntry(name, attributes); }

uint16_t EraseFile(const DosName& name) {
  DosRegisters registers = dos::Registers(0x4100);
  return dos::CallWithName(registers, name);
}

}  // namespace zel
