// Shifts and rotates: the group of C0h/C1h (by an immediate, new with the
// 186), D0h/D1h (by 1) and D2h/D3h (by CL); and the 386's double shifts
// SHLD and SHRD (0Fh A4h/A5h, ACh/ADh). The 80286 takes the count modulo
// 32, where the 8086 shifted up to 255 times.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_SHIFTS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_SHIFTS_H

#include <stdint.h>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// In the order of the reg field.
enum ShiftOperation : uint8_t { ROL, ROR, RCL, RCR, SHL, SHR, SAL, SAR };

// The value of `bytes` shifted `count` times (1-31), the flags set.
uint32_t Shift(Core& c, uint8_t operation, int bytes, uint32_t value, uint8_t count);

// Count: 0 for 1, 1 for CL, 2 for an immediate byte after the operand.
template <int Bytes, int Count>
ZEL_INLINE void ShiftOperand(Core& c) {
  ModRm m = DecodeModRm(c);
  uint32_t value = ReadRm<Bytes>(c, m);
  uint8_t count = Count == 0 ? 1 : Count == 1 ? static_cast<uint8_t>(c.r[CX]) : Fetch8(c);
  count &= 0x1F;
  if (count == 0) return;  // nothing changes, the flags neither
  WriteRm<Bytes>(c, m, static_cast<typename Size<Bytes>::Type>(Shift(c, m.reg, Bytes, value, count)));
}
template <int Count>
ZEL_INLINE void ShiftEv(Core& c) {
  if (ZEL_UNLIKELY(c.operand32)) {
    ShiftOperand<4, Count>(c);
  } else {
    ShiftOperand<2, Count>(c);
  }
}

// 0Fh A4h, A5h, ACh, ADh: SHLD and SHRD Ev,Gv by an immediate or CL.
void DoubleShiftLeftByImmediate(Core& c);
void DoubleShiftLeftByCl(Core& c);
void DoubleShiftRightByImmediate(Core& c);
void DoubleShiftRightByCl(Core& c);

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
