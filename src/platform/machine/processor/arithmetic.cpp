#include "platform/machine/processor/arithmetic.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

// The accumulator pair of a multiply or divide: AX for bytes (AH:AL),
// DX:AX for words, EDX:EAX for double words.
template <int Bytes>
uint64_t Dividend(const Core& c) {
  if (Bytes == 1) return Word(c, AX);
  if (Bytes == 2) return static_cast<uint32_t>(Word(c, DX)) << 16 | Word(c, AX);
  return static_cast<uint64_t>(Reg32(c, DX)) << 32 | Reg32(c, AX);
}
template <int Bytes>
void SetHalves(Core& c, uint32_t low, uint32_t high) {
  if (Bytes == 1) {
    SetWord(c, AX, static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF)));
  } else {
    SetReg<Bytes>(c, AX, static_cast<typename Size<Bytes>::Type>(low));
    SetReg<Bytes>(c, DX, static_cast<typename Size<Bytes>::Type>(high));
  }
}
template <int Bytes>
int64_t SignExtend(uint64_t value) {
  constexpr int bits = Size<Bytes>::bits;
  uint64_t sign = uint64_t{1} << (bits - 1);
  value &= (sign << 1) - 1;
  return static_cast<int64_t>(value ^ sign) - static_cast<int64_t>(sign);
}
template <int Bytes>
int64_t SignExtendDouble(uint64_t value) {
  if constexpr (Bytes == 4) {
    return static_cast<int64_t>(value);
  } else {
    return SignExtend<Bytes * 2>(value);
  }
}

}  // namespace

void NoteWideResult(Core& c, int bytes, uint32_t value, bool carry) {
  uint16_t flags = static_cast<uint16_t>(FlagsWord(c) & ~arithmeticFlags);
  uint32_t mask = bytes == 1 ? 0xFF : bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
  uint32_t sign = bytes == 1 ? 0x80 : bytes == 2 ? 0x8000 : 0x80000000;
  if (carry) flags |= carryFlag | overflowFlag;
  if ((value & mask) == 0) flags |= zeroFlag;
  if (value & sign) flags |= signFlag;
  if (parity.even[value & 0xFF]) flags |= parityFlag;
  flags |= auxiliaryFlag;
  c.flags.SetWord(flags);
}

template <int Bytes>
void Multiply(Core& c, uint32_t factor) {
  constexpr int bits = Size<Bytes>::bits;
  uint64_t product = static_cast<uint64_t>(Reg<Bytes>(c, AX)) * factor;
  uint32_t low = static_cast<uint32_t>(product & Size<Bytes>::mask);
  uint32_t high = static_cast<uint32_t>(product >> bits);
  SetHalves<Bytes>(c, low, high);
  NoteWideResult(c, Bytes, high, high != 0);
}

template <int Bytes>
void SignedMultiply(Core& c, uint32_t factor) {
  constexpr int bits = Size<Bytes>::bits;
  int64_t product = SignExtend<Bytes>(Reg<Bytes>(c, AX)) * SignExtend<Bytes>(factor);
  uint64_t bitsOf = static_cast<uint64_t>(product);
  uint32_t low = static_cast<uint32_t>(bitsOf & Size<Bytes>::mask);
  uint32_t high = static_cast<uint32_t>((bitsOf >> bits) & Size<Bytes>::mask);
  SetHalves<Bytes>(c, low, high);
  NoteWideResult(c, Bytes, high, product != SignExtend<Bytes>(low));
}

template <int Bytes>
void Divide(Core& c, uint32_t divisor) {
  if (divisor == 0) RaiseFault(divideError);
  uint64_t dividend = Dividend<Bytes>(c);
  uint64_t quotient = dividend / divisor;
  if (quotient > Size<Bytes>::mask) RaiseFault(divideError);
  uint64_t remainder = dividend % divisor;
  SetHalves<Bytes>(c, static_cast<uint32_t>(quotient), static_cast<uint32_t>(remainder));
  // The last step's trial subtraction borrowed: an even quotient, or a
  // partial remainder that did not fit the operand.
  bool carry = (quotient & 1) == 0 || remainder + divisor > Size<Bytes>::mask;
  NoteWideResult(c, Bytes, static_cast<uint32_t>(remainder), carry);
}

template <int Bytes>
void SignedDivide(Core& c, uint32_t divisor) {
  int64_t by = SignExtend<Bytes>(divisor);
  if (by == 0) RaiseFault(divideError);
  int64_t dividend = SignExtendDouble<Bytes>(Dividend<Bytes>(c));
  // The one quotient that would not fit even 64 bits is too large anyway.
  if (by == -1 && dividend == INT64_MIN) RaiseFault(divideError);
  int64_t quotient = dividend / by;
  int64_t limit = int64_t{1} << (Size<Bytes>::bits - 1);
  if (quotient >= limit || quotient < -limit) RaiseFault(divideError);
  int64_t remainder = dividend % by;
  SetHalves<Bytes>(c, static_cast<uint32_t>(quotient), static_cast<uint32_t>(remainder));
  NoteWideResult(c, Bytes, static_cast<uint32_t>(remainder), by > 0);
}

template void Multiply<1>(Core&, uint32_t);
template void Multiply<2>(Core&, uint32_t);
template void Multiply<4>(Core&, uint32_t);
template void SignedMultiply<1>(Core&, uint32_t);
template void SignedMultiply<2>(Core&, uint32_t);
template void SignedMultiply<4>(Core&, uint32_t);
template void Divide<1>(Core&, uint32_t);
template void Divide<2>(Core&, uint32_t);
template void Divide<4>(Core&, uint32_t);
template void SignedDivide<1>(Core&, uint32_t);
template void SignedDivide<2>(Core&, uint32_t);
template void SignedDivide<4>(Core&, uint32_t);

}  // namespace processor
}  // namespace machine
}  // namespace zel
