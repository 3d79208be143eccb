// The stack and the flags: PUSH and POP of registers, segment registers
// and memory; PUSHF, POPF, LAHF, SAHF; the instructions that set, clear or
// complement one flag. The 80286 pushes SP as it was before the push.
// With the 66h prefix the values are double words.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_STACK_FLAGS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_STACK_FLAGS_H

#include <stdint.h>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// 50h-57h, 58h-5Fh.
template <uint8_t Register>
ZEL_INLINE void PushRegister(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    Push<4>(c, Reg32(c, Register));
  } else {
    Push<2>(c, Word(c, Register));
  }
}
template <uint8_t Register>
ZEL_INLINE void PopRegister(Core& c, Cursor&) {
  // POP SP takes the value popped.
  if (ZEL_UNLIKELY(c.operand32)) {
    uint32_t value = Pop<4>(c);
    SetReg32(c, Register, value);
  } else {
    uint16_t value = Pop<2>(c);
    SetWord(c, Register, value);
  }
}

// 06h 0Eh 16h 1Eh, 07h 17h 1Fh (and the 386's FS and GS, 0Fh A0h-A9h).
template <uint8_t Segment>
ZEL_INLINE void PushSegment(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    Push<4>(c, c.s[Segment]);
  } else {
    Push<2>(c, c.s[Segment]);
  }
}
template <uint8_t Segment>
ZEL_INLINE void PopSegment(Core& c, Cursor&) {
  uint16_t value = c.operand32 ? static_cast<uint16_t>(Pop<4>(c)) : Pop<2>(c);
  SetSegment(c, Segment, value);
}

// 8Fh: POP to a register or memory; the other operations are invalid.
template <int Bytes>
ZEL_INLINE void PopOperandOfSize(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (m.reg != 0) RaiseFault(invalidOpcode);
  uint16_t sp = Word(c, SP);
  typename Size<Bytes>::Type value = Read<Bytes>(c, SS, sp);
  SetWord(c, SP, static_cast<uint16_t>(sp + Bytes));
  WriteRm<Bytes>(c, m, value);
}
ZEL_INLINE void PopOperand(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    PopOperandOfSize<4>(c, k);
  } else {
    PopOperandOfSize<2>(c, k);
  }
}

// 9Ch PUSHF, 9Dh POPF (the flags' upper half of PUSHFD is zero).
ZEL_INLINE void PushFlags(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    Push<4>(c, FlagsWord(c));
  } else {
    Push<2>(c, FlagsWord(c));
  }
}
ZEL_INLINE void PopFlags(Core& c, Cursor&) {
  uint16_t value = c.operand32 ? static_cast<uint16_t>(Pop<4>(c)) : Pop<2>(c);
  SetFlagsWord(c, value);
}

// 9Eh SAHF: SF ZF AF PF CF from AH. 9Fh LAHF: the low byte of FLAGS to AH.
ZEL_INLINE void StoreAhIntoFlags(Core& c, Cursor&) {
  constexpr uint16_t fromAh = signFlag | zeroFlag | auxiliaryFlag | parityFlag | carryFlag;
  uint16_t flags = FlagsWord(c);
  c.flags.SetWord(static_cast<uint16_t>((flags & ~fromAh) | (Reg<1>(c, 4) & fromAh)));
}
ZEL_INLINE void LoadAhFromFlags(Core& c, Cursor&) { SetReg<1>(c, 4, static_cast<uint8_t>(FlagsWord(c))); }

// F5h CMC, F8h CLC, F9h STC, FAh CLI, FBh STI, FCh CLD, FDh STD.
ZEL_INLINE void ComplementCarry(Core& c, Cursor&) { c.flags.Set(carryFlag, !c.flags.Carry()); }
ZEL_INLINE void ClearCarry(Core& c, Cursor&) { c.flags.Set(carryFlag, false); }
ZEL_INLINE void SetCarry(Core& c, Cursor&) { c.flags.Set(carryFlag, true); }
ZEL_INLINE void ClearInterrupts(Core& c, Cursor&) { c.flags.SetControl(interruptFlag, false); }
ZEL_INLINE void SetInterrupts(Core& c, Cursor&) { c.flags.SetControl(interruptFlag, true); }
ZEL_INLINE void ClearDirection(Core& c, Cursor&) { c.flags.SetControl(directionFlag, false); }
ZEL_INLINE void SetDirection(Core& c, Cursor&) { c.flags.SetControl(directionFlag, true); }

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
