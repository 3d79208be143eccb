// Arithmetic and logic: the eight ALU operations in their six forms and
// the immediate group (80h-83h), INC and DEC, TEST, NOT and NEG, the
// multiplies and divides (F6h/F7h), CBW and CWD, and the 386's IMUL of a
// register by an operand (0Fh AFh).
//
// "v" forms are of a word, or of a double word after the 66h prefix.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_ARITHMETIC_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_ARITHMETIC_H

#include <stdint.h>

#include <type_traits>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// In the order of the reg field of the immediate group and of the opcode
// rows 00h-3Fh.
enum AluOperation : uint8_t { ADD, OR, ADC, SBB, AND, SUB, XOR, CMP };

// One ALU operation on an operand of `Bytes`; the flags noted.
template <uint8_t Operation, int Bytes>
ZEL_INLINE uint32_t Alu(Core& c, uint32_t destination, uint32_t source) {
  constexpr uint8_t size = Size<Bytes>::flagSize;
  uint64_t d = destination;
  uint64_t s = source;
  uint64_t r = 0;
  switch (Operation) {
    case ADD: r = d + s; c.flags.Note(addKind + size, destination, source, r); break;
    case ADC: r = d + s + (c.flags.Carry() ? 1 : 0); c.flags.Note(addKind + size, destination, source, r); break;
    case SUB: case CMP: r = d - s; c.flags.Note(subKind + size, destination, source, r); break;
    case SBB: r = d - s - (c.flags.Carry() ? 1 : 0); c.flags.Note(subKind + size, destination, source, r); break;
    case OR: r = d | s; c.flags.NoteLogic(logicKind + size, r); break;
    case AND: r = d & s; c.flags.NoteLogic(logicKind + size, r); break;
    case XOR: r = d ^ s; c.flags.NoteLogic(logicKind + size, r); break;
  }
  return static_cast<uint32_t>(r & Size<Bytes>::mask);
}

// 00h-3Dh: Eb,Gb  Ev,Gv  Gb,Eb  Gv,Ev  AL,Ib  eAX,Iv.
template <uint8_t Operation, int Bytes>
ZEL_INLINE void AluToOperand(Core& c, Cursor& k) {
  using T = typename Size<Bytes>::Type;
  ModRm m = DecodeModRm(c, k);
  T result = static_cast<T>(Alu<Operation, Bytes>(c, ReadRm<Bytes>(c, m), Reg<Bytes>(c, m.reg)));
  if (Operation != CMP) WriteRm<Bytes>(c, m, result);
}
template <uint8_t Operation, int Bytes>
ZEL_INLINE void AluToRegister(Core& c, Cursor& k) {
  using T = typename Size<Bytes>::Type;
  ModRm m = DecodeModRm(c, k);
  T result = static_cast<T>(Alu<Operation, Bytes>(c, Reg<Bytes>(c, m.reg), ReadRm<Bytes>(c, m)));
  if (Operation != CMP) SetReg<Bytes>(c, m.reg, result);
}
template <uint8_t Operation, int Bytes>
ZEL_INLINE void AluToAccumulator(Core& c, Cursor& k) {
  using T = typename Size<Bytes>::Type;
  T result = static_cast<T>(Alu<Operation, Bytes>(c, Reg<Bytes>(c, AX), FetchImmediate<Bytes>(k)));
  if (Operation != CMP) SetReg<Bytes>(c, AX, result);
}
template <uint8_t Operation>
ZEL_INLINE void AluEbGb(Core& c, Cursor& k) { AluToOperand<Operation, 1>(c, k); }
template <uint8_t Operation>
ZEL_INLINE void AluEvGv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    AluToOperand<Operation, 4>(c, k);
  } else {
    AluToOperand<Operation, 2>(c, k);
  }
}
template <uint8_t Operation>
ZEL_INLINE void AluGbEb(Core& c, Cursor& k) { AluToRegister<Operation, 1>(c, k); }
template <uint8_t Operation>
ZEL_INLINE void AluGvEv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    AluToRegister<Operation, 4>(c, k);
  } else {
    AluToRegister<Operation, 2>(c, k);
  }
}
template <uint8_t Operation>
ZEL_INLINE void AluAlIb(Core& c, Cursor& k) { AluToAccumulator<Operation, 1>(c, k); }
template <uint8_t Operation>
ZEL_INLINE void AluAxIv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    AluToAccumulator<Operation, 4>(c, k);
  } else {
    AluToAccumulator<Operation, 2>(c, k);
  }
}

// The immediate group: 80h (and its copy 82h) Eb,Ib; 81h Ev,Iv; 83h Ev,Ib
// sign-extended.
template <int Bytes>
ZEL_INLINE void AluOnOperand(Core& c, const ModRm& m, uint32_t source) {
  using T = typename Size<Bytes>::Type;
  uint32_t d = ReadRm<Bytes>(c, m);
  uint32_t r = 0;
  switch (m.reg) {
    case ADD: r = Alu<ADD, Bytes>(c, d, source); break;
    case OR: r = Alu<OR, Bytes>(c, d, source); break;
    case ADC: r = Alu<ADC, Bytes>(c, d, source); break;
    case SBB: r = Alu<SBB, Bytes>(c, d, source); break;
    case AND: r = Alu<AND, Bytes>(c, d, source); break;
    case SUB: r = Alu<SUB, Bytes>(c, d, source); break;
    case XOR: r = Alu<XOR, Bytes>(c, d, source); break;
    default: Alu<CMP, Bytes>(c, d, source); return;
  }
  WriteRm<Bytes>(c, m, static_cast<T>(r));
}
ZEL_INLINE void GroupEbIb(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  AluOnOperand<1>(c, m, Fetch8(k));
}
ZEL_INLINE void GroupEvIv(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (ZEL_UNLIKELY(c.operand32)) {
    AluOnOperand<4>(c, m, Fetch32(k));
  } else {
    AluOnOperand<2>(c, m, Fetch16(k));
  }
}
ZEL_INLINE void GroupEvIb(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  uint32_t source = static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(k)));
  if (ZEL_UNLIKELY(c.operand32)) {
    AluOnOperand<4>(c, m, source);
  } else {
    AluOnOperand<2>(c, m, source & 0xFFFF);
  }
}

// INC and DEC.
template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type Increment(Core& c, uint32_t v) {
  c.flags.NoteKeepingCarry(incKind + Size<Bytes>::flagSize, v, uint64_t{v} + 1);
  return static_cast<typename Size<Bytes>::Type>(v + 1);
}
template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type Decrement(Core& c, uint32_t v) {
  c.flags.NoteKeepingCarry(decKind + Size<Bytes>::flagSize, v, uint64_t{v} - 1);
  return static_cast<typename Size<Bytes>::Type>(v - 1);
}
// 40h-4Fh.
template <uint8_t Register>
ZEL_INLINE void IncRegister(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    SetReg32(c, Register, Increment<4>(c, Reg32(c, Register)));
  } else {
    SetWord(c, Register, Increment<2>(c, Word(c, Register)));
  }
}
template <uint8_t Register>
ZEL_INLINE void DecRegister(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    SetReg32(c, Register, Decrement<4>(c, Reg32(c, Register)));
  } else {
    SetWord(c, Register, Decrement<2>(c, Word(c, Register)));
  }
}

// 84h/85h, A8h/A9h: TEST.
template <int Bytes>
ZEL_INLINE void TestOperand(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  Alu<AND, Bytes>(c, ReadRm<Bytes>(c, m), Reg<Bytes>(c, m.reg));
}
ZEL_INLINE void TestEbGb(Core& c, Cursor& k) { TestOperand<1>(c, k); }
ZEL_INLINE void TestEvGv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    TestOperand<4>(c, k);
  } else {
    TestOperand<2>(c, k);
  }
}
ZEL_INLINE void TestAlIb(Core& c, Cursor& k) { Alu<AND, 1>(c, Al(c), Fetch8(k)); }
ZEL_INLINE void TestAxIv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    Alu<AND, 4>(c, Reg32(c, AX), Fetch32(k));
  } else {
    Alu<AND, 2>(c, Word(c, AX), Fetch16(k));
  }
}

// 98h CBW (CWDE), 99h CWD (CDQ).
ZEL_INLINE void ConvertToWider(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    SetReg32(c, AX, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Word(c, AX)))));
  } else {
    SetWord(c, AX, static_cast<uint16_t>(static_cast<int8_t>(Al(c))));
  }
}
ZEL_INLINE void ConvertToDouble(Core& c, Cursor&) {
  if (ZEL_UNLIKELY(c.operand32)) {
    SetReg32(c, DX, (Reg32(c, AX) & 0x80000000u) ? 0xFFFFFFFFu : 0);
  } else {
    SetWord(c, DX, (Word(c, AX) & 0x8000) ? 0xFFFF : 0x0000);
  }
}

// The multiplies and divides of F6h/F7h, on AL/AX/EAX (and AH/DX/EDX).
// A divide by zero or a quotient too large raise the divide error at the
// instruction, as on the 80286.
template <int Bytes>
void Multiply(Core& c, uint32_t factor);
template <int Bytes>
void SignedMultiply(Core& c, uint32_t factor);
template <int Bytes>
void Divide(Core& c, uint32_t divisor);
template <int Bytes>
void SignedDivide(Core& c, uint32_t divisor);
// The flags a multiply or a divide leaves on the 80286: SF, ZF and PF
// from `value` (a product's high half, a remainder), CF and OF both
// `carry` (the high half needed; the last step of a divide borrowed, or
// the divisor's sign for IDIV), AF set.
void NoteWideResult(Core& c, int bytes, uint32_t value, bool carry);

// F6h/F7h: TEST, (TEST), NOT, NEG, MUL, IMUL, DIV, IDIV.
template <int Bytes>
ZEL_INLINE void UnaryGroup(Core& c, Cursor& k) {
  using T = typename Size<Bytes>::Type;
  ModRm m = DecodeModRm(c, k);
  switch (m.reg) {
    case 0: case 1: {
      uint32_t value = ReadRm<Bytes>(c, m);
      Alu<AND, Bytes>(c, value, FetchImmediate<Bytes>(k));
      return;
    }
    case 2: WriteRm<Bytes>(c, m, static_cast<T>(~ReadRm<Bytes>(c, m))); return;
    case 3: WriteRm<Bytes>(c, m, static_cast<T>(Alu<SUB, Bytes>(c, 0, ReadRm<Bytes>(c, m)))); return;
    case 4: Multiply<Bytes>(c, ReadRm<Bytes>(c, m)); return;
    case 5: SignedMultiply<Bytes>(c, ReadRm<Bytes>(c, m)); return;
    case 6: Divide<Bytes>(c, ReadRm<Bytes>(c, m)); return;
    default: SignedDivide<Bytes>(c, ReadRm<Bytes>(c, m)); return;
  }
}
ZEL_INLINE void UnaryGroupEb(Core& c, Cursor& k) { UnaryGroup<1>(c, k); }
ZEL_INLINE void UnaryGroupEv(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    UnaryGroup<4>(c, k);
  } else {
    UnaryGroup<2>(c, k);
  }
}

// IMUL of a register by an operand and a factor (69h, 6Bh, and the 386's
// 0Fh AFh, whose factor is the register itself).
template <int Bytes>
ZEL_INLINE void MultiplyInto(Core& c, uint8_t target, uint32_t value, uint32_t factor) {
  using T = typename Size<Bytes>::Type;
  using Signed = typename std::conditional<Bytes == 2, int16_t, int32_t>::type;
  int64_t product = static_cast<int64_t>(static_cast<Signed>(value)) * static_cast<Signed>(factor);
  SetReg<Bytes>(c, target, static_cast<T>(product));
  uint32_t high = static_cast<uint32_t>(static_cast<uint64_t>(product) >> Size<Bytes>::bits);
  NoteWideResult(c, Bytes, high, product != static_cast<Signed>(product));
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
