// Control transfer: the conditional jumps (short, and the 386's near ones,
// 0Fh 80h-8Fh), JMP and CALL (short, near, far, through a register or
// memory), RET and RETF, the loops and JCXZ, INT, INT 3, INTO and IRET.
// An interrupt goes to the sink (the DOS of the machine, or a test's own
// table), never through the processor's table. With the 66h prefix,
// targets and return addresses are 32-bit (and must stay in the first
// 64 KB of the segment, as real mode has it).
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_CONTROL_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_CONTROL_H

#include <stdint.h>

#include "platform/machine/processor/arithmetic.h"
#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// The sixteen conditions of Jcc, in the order of the low nibble.
enum Condition : uint8_t { O, NO, B, AE, Z, NZ, BE, A, S, NS, P, NP, L, GE, LE, G };

template <uint8_t Test>
ZEL_INLINE bool Holds(const Core& c) {
  const Flags& f = c.flags;
  switch (Test) {
    case O: return f.Overflow();
    case NO: return !f.Overflow();
    case B: return f.Carry();
    case AE: return !f.Carry();
    case Z: return f.Zero();
    case NZ: return !f.Zero();
    case BE: return f.Carry() || f.Zero();
    case A: return !f.Carry() && !f.Zero();
    case S: return f.Sign();
    case NS: return !f.Sign();
    case P: return f.Parity();
    case NP: return !f.Parity();
    case L: return f.Sign() != f.Overflow();
    case GE: return f.Sign() == f.Overflow();
    case LE: return f.Zero() || f.Sign() != f.Overflow();
    default: return !f.Zero() && f.Sign() == f.Overflow();
  }
}
bool HoldsCondition(const Core& c, uint8_t test);  // the same, chosen at run time

// IP moved by a displacement: within 16 bits, or checked against the
// segment's end with the 66h prefix.
ZEL_INLINE void JumpBy(Core& c, Cursor& k, uint32_t displacement) {
  if (ZEL_UNLIKELY(c.operand32)) {
    JumpTo(k, NextIp(k) + displacement);
  } else {
    SetNextIp(k, static_cast<uint16_t>(NextIp(k) + displacement));
  }
}
ZEL_INLINE uint32_t FetchDisplacement(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) return Fetch32(k);
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Fetch16(k))));
}
ZEL_INLINE uint32_t FetchShortDisplacement(Cursor& k) {
  return static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(k)));
}

// 70h-7Fh.
template <uint8_t Test>
ZEL_INLINE void JumpIf(Core& c, Cursor& k) {
  uint32_t displacement = FetchShortDisplacement(k);
  if (Holds<Test>(c)) JumpBy(c, k, displacement);
}
// 0Fh 80h-8Fh.
template <uint8_t Test>
ZEL_INLINE void JumpNearIf(Core& c, Cursor& k) {
  uint32_t displacement = FetchDisplacement(c, k);
  if (Holds<Test>(c)) JumpBy(c, k, displacement);
}

// EBh, E9h, EAh.
ZEL_INLINE void JumpShort(Core& c, Cursor& k) { JumpBy(c, k, FetchShortDisplacement(k)); }
ZEL_INLINE void JumpNear(Core& c, Cursor& k) { JumpBy(c, k, FetchDisplacement(c, k)); }
ZEL_INLINE void JumpFarTo(Core& c, Cursor& k, uint16_t segment, uint32_t offset) {
  JumpTo(k, offset);
  SetSegment(c, CS, segment);
}
ZEL_INLINE void JumpFar(Core& c, Cursor& k) {
  uint32_t offset = c.operand32 ? Fetch32(k) : Fetch16(k);
  uint16_t segment = Fetch16(k);
  JumpFarTo(c, k, segment, offset);
}

// The return address, of the operand size.
ZEL_INLINE void PushReturn(Core& c, uint32_t value) {
  if (ZEL_UNLIKELY(c.operand32)) {
    Push<4>(c, value);
  } else {
    Push<2>(c, static_cast<uint16_t>(value));
  }
}
ZEL_INLINE uint32_t PopReturn(Core& c) {
  if (ZEL_UNLIKELY(c.operand32)) return Pop<4>(c);
  return Pop<2>(c);
}

// E8h, 9Ah.
ZEL_INLINE void CallNear(Core& c, Cursor& k) {
  uint32_t displacement = FetchDisplacement(c, k);
  uint32_t target = NextIp(k) + displacement;
  if (!c.operand32) target &= 0xFFFF;
  if (ZEL_UNLIKELY(target > 0xFFFF)) RaiseFault(segmentOverrun);
  PushReturn(c, NextIp(k));
  SetNextIp(k, static_cast<uint16_t>(target));
}
ZEL_INLINE void FarCallTo(Core& c, Cursor& k, uint16_t segment, uint32_t offset) {
  if (ZEL_UNLIKELY(offset > 0xFFFF)) RaiseFault(segmentOverrun);
  PushReturn(c, c.s[CS]);
  PushReturn(c, NextIp(k));
  SetSegment(c, CS, segment);
  SetNextIp(k, static_cast<uint16_t>(offset));
}
ZEL_INLINE void CallFar(Core& c, Cursor& k) {
  uint32_t offset = c.operand32 ? Fetch32(k) : Fetch16(k);
  uint16_t segment = Fetch16(k);
  FarCallTo(c, k, segment, offset);
}

// C3h, C2h, CBh, CAh.
ZEL_INLINE void ReturnNear(Core& c, Cursor& k) { JumpTo(k, PopReturn(c)); }
ZEL_INLINE void ReturnNearAndRelease(Core& c, Cursor& k) {
  uint16_t bytes = Fetch16(k);
  JumpTo(k, PopReturn(c));
  SetWord(c, SP, static_cast<uint16_t>(Word(c, SP) + bytes));
}
ZEL_INLINE void ReturnFar(Core& c, Cursor& k) {
  uint32_t offset = PopReturn(c);
  uint16_t segment = static_cast<uint16_t>(PopReturn(c));
  JumpFarTo(c, k, segment, offset);
}
ZEL_INLINE void ReturnFarAndRelease(Core& c, Cursor& k) {
  uint16_t bytes = Fetch16(k);
  ReturnFar(c, k);
  SetWord(c, SP, static_cast<uint16_t>(Word(c, SP) + bytes));
}

// E0h LOOPNZ, E1h LOOPZ, E2h LOOP, E3h JCXZ: on CX, or ECX with 67h.
ZEL_INLINE bool CountDown(Core& c) {
  if (ZEL_UNLIKELY(c.address32)) {
    SetReg32(c, CX, Reg32(c, CX) - 1);
    return Reg32(c, CX) != 0;
  }
  uint16_t count = static_cast<uint16_t>(Word(c, CX) - 1);
  SetWord(c, CX, count);
  return count != 0;
}
ZEL_INLINE void LoopWhileNotZero(Core& c, Cursor& k) {
  uint32_t displacement = FetchShortDisplacement(k);
  if (CountDown(c) && !c.flags.Zero()) JumpBy(c, k, displacement);
}
ZEL_INLINE void LoopWhileZero(Core& c, Cursor& k) {
  uint32_t displacement = FetchShortDisplacement(k);
  if (CountDown(c) && c.flags.Zero()) JumpBy(c, k, displacement);
}
ZEL_INLINE void Loop(Core& c, Cursor& k) {
  uint32_t displacement = FetchShortDisplacement(k);
  if (CountDown(c)) JumpBy(c, k, displacement);
}
ZEL_INLINE void JumpIfCxZero(Core& c, Cursor& k) {
  uint32_t displacement = FetchShortDisplacement(k);
  uint32_t count = c.address32 ? Reg32(c, CX) : Word(c, CX);
  if (count == 0) JumpBy(c, k, displacement);
}

// CCh, CDh, CEh, CFh.
ZEL_INLINE void Int3(Core& c, Cursor& k) { SoftwareInterrupt(c, k, breakpoint); }
ZEL_INLINE void Int(Core& c, Cursor& k) {
  uint8_t number = Fetch8(k);
  SoftwareInterrupt(c, k, number);
}
ZEL_INLINE void IntIfOverflow(Core& c, Cursor& k) {
  if (c.flags.Overflow()) SoftwareInterrupt(c, k, overflowTrap);
}
ZEL_INLINE void InterruptReturn(Core& c, Cursor& k) {
  uint32_t offset = PopReturn(c);
  uint16_t segment = static_cast<uint16_t>(PopReturn(c));
  uint16_t flags = static_cast<uint16_t>(PopReturn(c));
  JumpFarTo(c, k, segment, offset);
  SetFlagsWord(c, flags);
}

// FEh: INC and DEC of a byte; the other operations are invalid.
ZEL_INLINE void GroupIncDecByte(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  switch (m.reg) {
    case 0: WriteRm<1>(c, m, Increment<1>(c, ReadRm<1>(c, m))); return;
    case 1: WriteRm<1>(c, m, Decrement<1>(c, ReadRm<1>(c, m))); return;
    default: RaiseFault(invalidOpcode);
  }
}

// A far pointer in memory: the offset (of the operand size), then the
// segment; a register is no far pointer.
struct FarPointer {
  uint32_t offset;
  uint16_t segment;
};
template <int Bytes>
ZEL_INLINE FarPointer ReadFarPointer(Core& c, const ModRm& m) {
  RequireMemory(m);
  uint32_t offset = ReadRm<Bytes>(c, m);
  return FarPointer{offset, ReadWordAfter(c, m, Bytes)};
}

// FFh: INC, DEC, CALL, CALL FAR, JMP, JMP FAR, PUSH; /7 is invalid, and so
// are the far forms with a register.
template <int Bytes>
ZEL_INLINE void GroupOfSize(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  switch (m.reg) {
    case 0: WriteRm<Bytes>(c, m, Increment<Bytes>(c, ReadRm<Bytes>(c, m))); return;
    case 1: WriteRm<Bytes>(c, m, Decrement<Bytes>(c, ReadRm<Bytes>(c, m))); return;
    case 2: {
      uint32_t target = ReadRm<Bytes>(c, m);
      if (ZEL_UNLIKELY(target > 0xFFFF)) RaiseFault(segmentOverrun);
      PushReturn(c, NextIp(k));
      SetNextIp(k, static_cast<uint16_t>(target));
      return;
    }
    case 3: {
      FarPointer target = ReadFarPointer<Bytes>(c, m);
      FarCallTo(c, k, target.segment, target.offset);
      return;
    }
    case 4: JumpTo(k, ReadRm<Bytes>(c, m)); return;
    case 5: {
      FarPointer target = ReadFarPointer<Bytes>(c, m);
      JumpFarTo(c, k, target.segment, target.offset);
      return;
    }
    case 6: {
      typename Size<Bytes>::Type value = ReadRm<Bytes>(c, m);
      Push<Bytes>(c, value);
      return;
    }
    default: RaiseFault(invalidOpcode);
  }
}
ZEL_INLINE void GroupEv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    GroupOfSize<4>(c, k);
  } else {
    GroupOfSize<2>(c, k);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
