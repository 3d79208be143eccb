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
ZEL_INLINE void ShiftOperand(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  uint32_t value = ReadRm<Bytes>(c, m);
  uint8_t count = Count == 0 ? 1 : Count == 1 ? static_cast<uint8_t>(Reg32(c, CX)) : Fetch8(k);
  count &= 0x1F;
  if (count == 0) return;  // nothing changes, the flags neither
  WriteRm<Bytes>(c, m, static_cast<typename Size<Bytes>::Type>(Shift(c, m.reg, Bytes, value, count)));
}
template <int Count>
ZEL_INLINE void ShiftEv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    ShiftOperand<4, Count>(c, k);
  } else {
    ShiftOperand<2, Count>(c, k);
  }
}

// 0Fh A4h, A5h, ACh, ADh: SHLD and SHRD Ev,Gv by an immediate or CL.
void DoubleShift(Core& c, const ModRm& m, bool left, uint8_t count);
ZEL_INLINE void DoubleShiftLeftByImmediate(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  DoubleShift(c, m, true, Fetch8(k));
}
ZEL_INLINE void DoubleShiftLeftByCl(Core& c, Cursor& k) {
  DoubleShift(c, DecodeModRm(c, k), true, static_cast<uint8_t>(Reg32(c, CX)));
}
ZEL_INLINE void DoubleShiftRightByImmediate(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  DoubleShift(c, m, false, Fetch8(k));
}
ZEL_INLINE void DoubleShiftRightByCl(Core& c, Cursor& k) {
  DoubleShift(c, DecodeModRm(c, k), false, static_cast<uint8_t>(Reg32(c, CX)));
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
