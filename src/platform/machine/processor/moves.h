// Moves: MOV in all its forms (registers, memory, immediates, segment
// registers, the accumulator at a direct address), XCHG, LEA, the far
// pointer loads (LES, LDS, and the 386's LSS, LFS, LGS), XLAT, and the
// 386's MOVZX and MOVSX.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_MOVES_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_MOVES_H

#include <stdint.h>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// 88h-8Bh.
template <int Bytes>
ZEL_INLINE void MoveToOperand(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  WriteRm<Bytes>(c, m, Reg<Bytes>(c, m.reg));
}
template <int Bytes>
ZEL_INLINE void MoveToRegister(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  SetReg<Bytes>(c, m.reg, ReadRm<Bytes>(c, m));
}
ZEL_INLINE void MovEbGb(Core& c, Cursor& k) { MoveToOperand<1>(c, k); }
ZEL_INLINE void MovEvGv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    MoveToOperand<4>(c, k);
  } else {
    MoveToOperand<2>(c, k);
  }
}
ZEL_INLINE void MovGbEb(Core& c, Cursor& k) { MoveToRegister<1>(c, k); }
ZEL_INLINE void MovGvEv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    MoveToRegister<4>(c, k);
  } else {
    MoveToRegister<2>(c, k);
  }
}

// The segment register of a reg field: ES CS SS DS for the 80286 (which
// reads the low two bits), and FS GS for the 386.
ZEL_INLINE uint8_t SegmentNamed(const Core& c, uint8_t reg) {
  if (!c.extended) return reg & 3;
  if (reg > GS) RaiseFault(invalidOpcode);
  return reg;
}
// 8Ch: a segment register to a register (all of a 32-bit one with 66h)
// or memory.
ZEL_INLINE void MovEwSw(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  uint16_t value = c.s[SegmentNamed(c, m.reg)];
  if (!m.inMemory && c.operand32) {
    SetReg32(c, m.rm, value);
  } else {
    WriteRm<2>(c, m, value);
  }
}
// 8Eh: a register or memory to a segment register; CS cannot be loaded so,
// and neither can a register the 80286 does not have.
ZEL_INLINE void MovSwEw(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (!c.extended && m.reg > DS) RaiseFault(invalidOpcode);
  uint8_t segment = SegmentNamed(c, m.reg);
  if (segment == CS) RaiseFault(invalidOpcode);
  SetSegment(c, segment, ReadRm<2>(c, m));
}

// 8Dh LEA: the offset of a memory operand.
ZEL_INLINE void LoadEffectiveAddress(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  RequireMemory(m);
  if (ZEL_UNLIKELY(c.operand32)) {
    SetReg32(c, m.reg, m.offset);
  } else {
    SetWord(c, m.reg, static_cast<uint16_t>(m.offset));
  }
}

// C4h LES, C5h LDS, 0Fh B2h LSS, B4h LFS, B5h LGS: a far pointer from
// memory.
template <uint8_t Segment>
ZEL_INLINE void LoadFarPointer(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  RequireMemory(m);
  if (ZEL_UNLIKELY(c.operand32)) {
    uint32_t offset = ReadRm<4>(c, m);
    uint16_t segment = ReadWordAfter(c, m, 4);
    SetReg32(c, m.reg, offset);
    SetSegment(c, Segment, segment);
  } else {
    uint16_t offset = ReadRm<2>(c, m);
    uint16_t segment = ReadWordAfter(c, m, 2);
    SetWord(c, m.reg, offset);
    SetSegment(c, Segment, segment);
  }
}

// A0h-A3h: the accumulator and a direct address (32-bit with 67h).
ZEL_INLINE uint32_t FetchDirectAddress(Core& c, Cursor& k) { return c.address32 ? Fetch32(k) : Fetch16(k); }
template <int Bytes>
ZEL_INLINE void LoadAccumulator(Core& c, Cursor& k) {
  uint32_t offset = FetchDirectAddress(c, k);
  SetReg<Bytes>(c, AX, Read<Bytes>(c, DataSegment(c, DS), offset));
}
template <int Bytes>
ZEL_INLINE void StoreAccumulator(Core& c, Cursor& k) {
  uint32_t offset = FetchDirectAddress(c, k);
  Write<Bytes>(c, DataSegment(c, DS), offset, Reg<Bytes>(c, AX));
}
ZEL_INLINE void MovAlFromMemory(Core& c, Cursor& k) { LoadAccumulator<1>(c, k); }
ZEL_INLINE void MovAxFromMemory(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    LoadAccumulator<4>(c, k);
  } else {
    LoadAccumulator<2>(c, k);
  }
}
ZEL_INLINE void MovMemoryFromAl(Core& c, Cursor& k) { StoreAccumulator<1>(c, k); }
ZEL_INLINE void MovMemoryFromAx(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    StoreAccumulator<4>(c, k);
  } else {
    StoreAccumulator<2>(c, k);
  }
}

// B0h-B7h, B8h-BFh.
template <uint8_t Register>
ZEL_INLINE void MovByteImmediate(Core& c, Cursor& k) {
  SetReg<1>(c, Register, Fetch8(k));
}
template <uint8_t Register>
ZEL_INLINE void MovImmediate(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    SetReg32(c, Register, Fetch32(k));
  } else {
    SetWord(c, Register, Fetch16(k));
  }
}

// C6h, C7h: an immediate to a register or memory; only /0 is defined.
template <int Bytes>
ZEL_INLINE void MoveImmediateToOperand(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (m.reg != 0) RaiseFault(invalidOpcode);
  WriteRm<Bytes>(c, m, FetchImmediate<Bytes>(k));
}
ZEL_INLINE void MovEbIb(Core& c, Cursor& k) { MoveImmediateToOperand<1>(c, k); }
ZEL_INLINE void MovEvIv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    MoveImmediateToOperand<4>(c, k);
  } else {
    MoveImmediateToOperand<2>(c, k);
  }
}

// 86h, 87h, 91h-97h (90h, XCHG AX,AX, is NOP).
template <int Bytes>
ZEL_INLINE void ExchangeOperand(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  typename Size<Bytes>::Type value = ReadRm<Bytes>(c, m);
  WriteRm<Bytes>(c, m, Reg<Bytes>(c, m.reg));
  SetReg<Bytes>(c, m.reg, value);
}
ZEL_INLINE void XchgEbGb(Core& c, Cursor& k) { ExchangeOperand<1>(c, k); }
ZEL_INLINE void XchgEvGv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    ExchangeOperand<4>(c, k);
  } else {
    ExchangeOperand<2>(c, k);
  }
}
template <uint8_t Register>
ZEL_INLINE void XchgAx(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    uint32_t value = Reg32(c, Register);
    SetReg32(c, Register, Reg32(c, AX));
    SetReg32(c, AX, value);
  } else {
    uint16_t value = Word(c, Register);
    SetWord(c, Register, Word(c, AX));
    SetWord(c, AX, value);
  }
}
ZEL_INLINE void Nop(Core&, Cursor&) {}

// D7h XLAT: AL from [BX+AL] (EBX with 67h).
ZEL_INLINE void Translate(Core& c, Cursor&) {
  uint32_t offset = c.address32 ? Reg32(c, BX) + Al(c) : static_cast<uint16_t>(Word(c, BX) + Al(c));
  SetReg<1>(c, 0, Read<1>(c, DataSegment(c, DS), offset));
}

// 0Fh B6h, B7h, BEh, BFh: MOVZX and MOVSX Gv from a byte or a word.
template <int From, bool Signed>
ZEL_INLINE void MoveExtended(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  uint32_t value = ReadRm<From>(c, m);
  if (Signed) {
    value = From == 1 ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(value)))
                      : static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value)));
  }
  if (c.operand32) {
    SetReg32(c, m.reg, value);
  } else {
    SetWord(c, m.reg, static_cast<uint16_t>(value));
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
