// What the 186 and the 286 added in real mode: PUSHA and POPA, BOUND, PUSH
// of an immediate, IMUL by an immediate, ENTER and LEAVE. (The shifts by
// an immediate stand with the shifts, INS and OUTS with the string
// instructions.) With the 66h prefix, of double words as on the 386.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_ADDITIONS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_ADDITIONS_H

#include <stdint.h>

#include "platform/machine/processor/arithmetic.h"
#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// 60h PUSHA: AX CX DX BX, SP as it was, BP SI DI.
template <int Bytes>
ZEL_INLINE void PushAllOfSize(Core& c, Cursor&) {
  typename Size<Bytes>::Type sp = Reg<Bytes>(c, SP);
  for (uint8_t n = AX; n <= DI; ++n) Push<Bytes>(c, n == SP ? sp : Reg<Bytes>(c, n));
}
// 61h POPA: the same in reverse, the SP of the stack skipped.
template <int Bytes>
ZEL_INLINE void PopAllOfSize(Core& c, Cursor&) {
  for (int n = DI; n >= AX; --n) {
    typename Size<Bytes>::Type value = Pop<Bytes>(c);
    if (n != SP) SetReg<Bytes>(c, static_cast<uint8_t>(n), value);
  }
}
ZEL_INLINE void PushAll(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    PushAllOfSize<4>(c, k);
  } else {
    PushAllOfSize<2>(c, k);
  }
}
ZEL_INLINE void PopAll(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    PopAllOfSize<4>(c, k);
  } else {
    PopAllOfSize<2>(c, k);
  }
}

// 62h BOUND: the register within the two signed values in memory, or
// interrupt 5 at the instruction.
ZEL_INLINE void CheckBounds(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  RequireMemory(m);
  if (ZEL_UNLIKELY(c.operand32)) {
    int32_t lower = static_cast<int32_t>(ReadRm<4>(c, m));
    int32_t upper = static_cast<int32_t>(Read<4>(c, m.segment, m.offset + 4));
    int32_t value = static_cast<int32_t>(Reg32(c, m.reg));
    if (value < lower || value > upper) RaiseFault(boundRange);
    return;
  }
  int16_t lower = static_cast<int16_t>(ReadRm<2>(c, m));
  int16_t upper = static_cast<int16_t>(ReadWordAfter(c, m, 2));
  int16_t value = static_cast<int16_t>(Word(c, m.reg));
  if (value < lower || value > upper) RaiseFault(boundRange);
}

// 68h, 6Ah.
ZEL_INLINE void PushImmediate(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    Push<4>(c, Fetch32(k));
  } else {
    Push<2>(c, Fetch16(k));
  }
}
ZEL_INLINE void PushImmediateByte(Core& c, Cursor& k) {
  uint32_t value = static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(k)));
  if (ZEL_UNLIKELY(c.operand32)) {
    Push<4>(c, value);
  } else {
    Push<2>(c, static_cast<uint16_t>(value));
  }
}

// 69h, 6Bh: IMUL Gv,Ev,Iv and IMUL Gv,Ev,Ib (sign-extended).
template <bool ByteFactor>
ZEL_INLINE void MultiplyByImmediate(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (ZEL_UNLIKELY(c.operand32)) {
    uint32_t value = ReadRm<4>(c, m);
    uint32_t factor = ByteFactor ? static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(k))) : Fetch32(k);
    MultiplyInto<4>(c, m.reg, value, factor);
  } else {
    uint32_t value = ReadRm<2>(c, m);
    uint32_t factor = ByteFactor ? static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(k))) : Fetch16(k);
    MultiplyInto<2>(c, m.reg, value, factor);
  }
}
ZEL_INLINE void MultiplyByImmediateWord(Core& c, Cursor& k) { MultiplyByImmediate<false>(c, k); }
ZEL_INLINE void MultiplyByImmediateByte(Core& c, Cursor& k) { MultiplyByImmediate<true>(c, k); }

// C8h ENTER: a frame of `size` bytes at nesting `level` (modulo 32), the
// outer frames' pointers copied. C9h LEAVE.
void EnterFrame(Core& c, uint16_t size, uint8_t level);
ZEL_INLINE void Enter(Core& c, Cursor& k) {
  uint16_t size = Fetch16(k);
  EnterFrame(c, size, Fetch8(k));
}
ZEL_INLINE void Leave(Core& c, Cursor&) {
  uint16_t frame = Word(c, BP);
  if (ZEL_UNLIKELY(c.operand32)) {
    uint32_t saved = Read<4>(c, SS, frame);
    SetWord(c, SP, static_cast<uint16_t>(frame + 4));
    SetReg32(c, BP, saved);
  } else {
    uint16_t saved = Read<2>(c, SS, frame);
    SetWord(c, SP, static_cast<uint16_t>(frame + 2));
    SetWord(c, BP, saved);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
