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
ZEL_INLINE void JumpBy(Core& c, uint32_t displacement) {
  if (ZEL_UNLIKELY(c.operand32)) {
    JumpTo(c, c.ip + displacement);
  } else {
    c.ip = static_cast<uint16_t>(c.ip + displacement);
  }
}
ZEL_INLINE uint32_t FetchDisplacement(Core& c) {
  if (ZEL_UNLIKELY(c.operand32)) return Fetch32(c);
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Fetch16(c))));
}
ZEL_INLINE uint32_t FetchShortDisplacement(Core& c) {
  return static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(c)));
}

// 70h-7Fh.
template <uint8_t Test>
ZEL_INLINE void JumpIf(Core& c) {
  uint32_t displacement = FetchShortDisplacement(c);
  if (Holds<Test>(c)) JumpBy(c, displacement);
}
// 0Fh 80h-8Fh.
template <uint8_t Test>
ZEL_INLINE void JumpNearIf(Core& c) {
  uint32_t displacement = FetchDisplacement(c);
  if (Holds<Test>(c)) JumpBy(c, displacement);
}

// EBh, E9h, EAh.
ZEL_INLINE void JumpShort(Core& c) { JumpBy(c, FetchShortDisplacement(c)); }
ZEL_INLINE void JumpNear(Core& c) { JumpBy(c, FetchDisplacement(c)); }
ZEL_INLINE void JumpFarTo(Core& c, uint16_t segment, uint32_t offset) {
  JumpTo(c, offset);
  SetSegment(c, CS, segment);
}
ZEL_INLINE void JumpFar(Core& c) {
  uint32_t offset = c.operand32 ? Fetch32(c) : Fetch16(c);
  uint16_t segment = Fetch16(c);
  JumpFarTo(c, segment, offset);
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
ZEL_INLINE void CallNear(Core& c) {
  uint32_t displacement = FetchDisplacement(c);
  uint32_t target = c.ip + displacement;
  if (!c.operand32) target &= 0xFFFF;
  if (ZEL_UNLIKELY(target > 0xFFFF)) RaiseFault(segmentOverrun);
  PushReturn(c, c.ip);
  c.ip = static_cast<uint16_t>(target);
}
ZEL_INLINE void FarCallTo(Core& c, uint16_t segment, uint32_t offset) {
  if (ZEL_UNLIKELY(offset > 0xFFFF)) RaiseFault(segmentOverrun);
  PushReturn(c, c.s[CS]);
  PushReturn(c, c.ip);
  SetSegment(c, CS, segment);
  c.ip = static_cast<uint16_t>(offset);
}
ZEL_INLINE void CallFar(Core& c) {
  uint32_t offset = c.operand32 ? Fetch32(c) : Fetch16(c);
  uint16_t segment = Fetch16(c);
  FarCallTo(c, segment, offset);
}

// C3h, C2h, CBh, CAh.
ZEL_INLINE void ReturnNear(Core& c) { JumpTo(c, PopReturn(c)); }
ZEL_INLINE void ReturnNearAndRelease(Core& c) {
  uint16_t bytes = Fetch16(c);
  JumpTo(c, PopReturn(c));
  SetWord(c, SP, static_cast<uint16_t>(Word(c, SP) + bytes));
}
ZEL_INLINE void ReturnFar(Core& c) {
  uint32_t offset = PopReturn(c);
  uint16_t segment = static_cast<uint16_t>(PopReturn(c));
  JumpFarTo(c, segment, offset);
}
ZEL_INLINE void ReturnFarAndRelease(Core& c) {
  uint16_t bytes = Fetch16(c);
  ReturnFar(c);
  SetWord(c, SP, static_cast<uint16_t>(Word(c, SP) + bytes));
}

// E0h LOOPNZ, E1h LOOPZ, E2h LOOP, E3h JCXZ: on CX, or ECX with 67h.
ZEL_INLINE bool CountDown(Core& c) {
  if (ZEL_UNLIKELY(c.address32)) return --c.r[CX] != 0;
  uint16_t count = static_cast<uint16_t>(Word(c, CX) - 1);
  SetWord(c, CX, count);
  return count != 0;
}
ZEL_INLINE void LoopWhileNotZero(Core& c) {
  uint32_t displacement = FetchShortDisplacement(c);
  if (CountDown(c) && !c.flags.Zero()) JumpBy(c, displacement);
}
ZEL_INLINE void LoopWhileZero(Core& c) {
  uint32_t displacement = FetchShortDisplacement(c);
  if (CountDown(c) && c.flags.Zero()) JumpBy(c, displacement);
}
ZEL_INLINE void Loop(Core& c) {
  uint32_t displacement = FetchShortDisplacement(c);
  if (CountDown(c)) JumpBy(c, displacement);
}
ZEL_INLINE void JumpIfCxZero(Core& c) {
  uint32_t displacement = FetchShortDisplacement(c);
  uint32_t count = c.address32 ? c.r[CX] : Word(c, CX);
  if (count == 0) JumpBy(c, displacement);
}

// CCh, CDh, CEh, CFh.
ZEL_INLINE void Int3(Core& c) { SoftwareInterrupt(c, breakpoint); }
ZEL_INLINE void Int(Core& c) { SoftwareInterrupt(c, Fetch8(c)); }
ZEL_INLINE void IntIfOverflow(Core& c) {
  if (c.flags.Overflow()) SoftwareInterrupt(c, overflowTrap);
}
ZEL_INLINE void InterruptReturn(Core& c) {
  uint32_t offset = PopReturn(c);
  uint16_t segment = static_cast<uint16_t>(PopReturn(c));
  uint16_t flags = static_cast<uint16_t>(PopReturn(c));
  JumpFarTo(c, segment, offset);
  SetFlagsWord(c, flags);
}

// FEh: INC and DEC of a byte; the other operations are invalid.
ZEL_INLINE void GroupIncDecByte(Core& c) {
  ModRm m = DecodeModRm(c);
  switch (m.reg) {
    case 0: WriteRm<1>(c, m, Increment<1>(c, ReadRm<1>(c, m))); return;
    case 1: WriteRm<1>(c, m, Decrement<1>(c, ReadRm<1>(c, m))); return;
    default: RaiseFault(invalidOpcode);
  }
}

// FFh: INC, DEC, CALL, CALL FAR, JMP, JMP FAR, PUSH; /7 is invalid, and so
// are the far forms with a register.
template <int Bytes>
ZEL_INLINE void GroupOfSize(Core& c) {
  ModRm m = DecodeModRm(c);
  switch (m.reg) {
    case 0: WriteRm<Bytes>(c, m, Increment<Bytes>(c, ReadRm<Bytes>(c, m))); return;
    case 1: WriteRm<Bytes>(c, m, Decrement<Bytes>(c, ReadRm<Bytes>(c, m))); return;
    case 2: {
      uint32_t target = ReadRm<Bytes>(c, m);
      if (ZEL_UNLIKELY(target > 0xFFFF)) RaiseFault(segmentOverrun);
      PushReturn(c, c.ip);
      c.ip = static_cast<uint16_t>(target);
      return;
    }
    case 3: {
      RequireMemory(m);
      uint32_t offset = ReadRm<Bytes>(c, m);
      uint16_t segment = ReadWordAfter(c, m, Bytes);
      FarCallTo(c, segment, offset);
      return;
    }
    case 4: JumpTo(c, ReadRm<Bytes>(c, m)); return;
    case 5: {
      RequireMemory(m);
      uint32_t offset = ReadRm<Bytes>(c, m);
      uint16_t segment = ReadWordAfter(c, m, Bytes);
      JumpFarTo(c, segment, offset);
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
ZEL_INLINE void GroupEv(Core& c) {
  if (ZEL_UNLIKELY(c.operand32)) {
    GroupOfSize<4>(c);
  } else {
    GroupOfSize<2>(c);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
