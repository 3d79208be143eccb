// Small helpers over the general INT 21h call.
#include "platform/dos/dos_runtime.h"

namespace zel {
namespace dos {

DosRegisters Registers(uint16_t ax) {
  DosRegisters registers = {};
  registers.ax = ax;
  registers.ds = DataSegment();
  registers.es = DataSegment();
  return registers;
}

uint16_t CallWithName(DosRegisters& registers, const DosName& name) {
  DosName text = name;  // the byte after the text is always 0
  registers.ds = DataSegment();
  registers.dx = OffsetOf(text.bytes);
  CallDos(registers);
  return (registers.flags & carryFlag) != 0 ? registers.ax : dosOk;
}

uint16_t DosVersion() {
  DosRegisters registers = Registers(0x3000);
  CallDos(registers);
  // AL major, AH minor; DOS 1 gives 0 in AL.
  return static_cast<uint16_t>(registers.Al() << 8 | registers.Ah());
}

}  // namespace dos
}  // namespace zel
