#include "platform/machine/processor/shifts.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

struct Outcome {
  uint32_t result;
  bool carry;
  bool overflow;
};

Outcome Rotate(uint8_t operation, uint32_t width, uint32_t value, uint32_t count, bool carry) {
  uint32_t top = 1u << (width - 1);
  uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  uint32_t v = value;
  for (uint32_t i = 0; i < count; ++i) {
    switch (operation) {
      case ROL: carry = (v & top) != 0; v = ((v << 1) | (carry ? 1 : 0)) & mask; break;
      case ROR: carry = (v & 1) != 0; v = (v >> 1) | (carry ? top : 0); break;
      case RCL: {
        bool out = (v & top) != 0;
        v = ((v << 1) | (carry ? 1 : 0)) & mask;
        carry = out;
        break;
      }
      default: {  // RCR
        bool out = (v & 1) != 0;
        v = (v >> 1) | (carry ? top : 0);
        carry = out;
        break;
      }
    }
  }
  bool overflow;
  if (operation == ROL || operation == RCL) {
    overflow = ((v & top) != 0) != carry;
  } else {
    overflow = ((v ^ (v << 1)) & top) != 0;  // the two top bits differ
  }
  return Outcome{v, carry, overflow};
}

// SZP from the result, CF, OF and AF as given (the 80286 leaves AF as bit
// 4 of a left shift's result, and set after a right shift).
void SetShiftFlags(Core& c, uint32_t width, uint32_t result, bool carry, bool overflow, bool auxiliary) {
  uint32_t top = 1u << (width - 1);
  uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  uint16_t flags = static_cast<uint16_t>(FlagsWord(c) & ~arithmeticFlags);
  if (carry) flags |= carryFlag;
  if (overflow) flags |= overflowFlag;
  if (auxiliary) flags |= auxiliaryFlag;
  if ((result & mask) == 0) flags |= zeroFlag;
  if (result & top) flags |= signFlag;
  if (parity.even[result & 0xFF]) flags |= parityFlag;
  c.flags.SetWord(flags);
}

}  // namespace

uint32_t Shift(Core& c, uint8_t operation, int bytes, uint32_t value, uint8_t count) {
  uint32_t width = 8u * static_cast<uint32_t>(bytes);
  uint32_t top = 1u << (width - 1);
  uint64_t mask = (uint64_t{1} << width) - 1;
  uint64_t v = value;
  if (operation < SHL) {
    // Rotates change only the carry and the overflow.
    uint16_t flags = FlagsWord(c);
    Outcome out = Rotate(operation, width, value, count, (flags & carryFlag) != 0);
    flags = static_cast<uint16_t>(flags & ~(carryFlag | overflowFlag));
    if (out.carry) flags |= carryFlag;
    if (out.overflow) flags |= overflowFlag;
    c.flags.SetWord(flags);
    return out.result;
  }
  uint32_t result;
  bool carry;
  bool overflow;
  switch (operation) {
    case SHL: case SAL:
      result = static_cast<uint32_t>((v << count) & mask);
      carry = count <= width && ((v << count) & (mask + 1)) != 0;
      overflow = ((result & top) != 0) != carry;
      break;
    case SHR:
      result = static_cast<uint32_t>(v >> count);
      carry = count <= width && ((v >> (count - 1)) & 1) != 0;
      overflow = count == 1 ? (v & top) != 0 : ((result ^ (result << 1)) & top) != 0;
      break;
    default: {  // SAR
      int64_t signedValue = static_cast<int64_t>(v ^ top) - static_cast<int64_t>(top);
      result = static_cast<uint32_t>(static_cast<uint64_t>(signedValue >> count) & mask);
      carry = ((signedValue >> (count - 1)) & 1) != 0;
      overflow = false;
      break;
    }
  }
  bool auxiliary = operation == SHL || operation == SAL ? (result & 0x10) != 0 : true;
  SetShiftFlags(c, width, result, carry, overflow, auxiliary);
  return result;
}

namespace {

// SHLD and SHRD: the operand shifted, the bits coming in from the register.
template <int Bytes>
void DoubleShiftOfSize(Core& c, const ModRm& m, bool left, uint32_t count) {
  using T = typename Size<Bytes>::Type;
  constexpr uint32_t width = 8 * Bytes;
  count &= 0x1F;
  if (count == 0) return;
  uint64_t value = ReadRm<Bytes>(c, m);
  uint64_t in = Reg<Bytes>(c, m.reg);
  uint64_t mask = (uint64_t{1} << width) - 1;
  uint32_t result;
  bool carry;
  if (left) {
    uint64_t joined = value << width | in;
    result = static_cast<uint32_t>((joined << count) >> width & mask);
    carry = (joined >> (2 * width - count)) & 1;
  } else {
    uint64_t joined = in << width | value;
    result = static_cast<uint32_t>((joined >> count) & mask);
    carry = (joined >> (count - 1)) & 1;
  }
  uint32_t top = 1u << (width - 1);
  bool overflow = ((result ^ static_cast<uint32_t>(value)) & top) != 0;
  WriteRm<Bytes>(c, m, static_cast<T>(result));
  SetShiftFlags(c, width, result, carry, overflow, left ? (result & 0x10) != 0 : true);
}

}  // namespace

void DoubleShift(Core& c, const ModRm& m, bool left, uint8_t count) {
  if (c.operand32) {
    DoubleShiftOfSize<4>(c, m, left, count);
  } else {
    DoubleShiftOfSize<2>(c, m, left, count);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
