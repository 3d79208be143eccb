#include "platform/machine/processor/bits.h"

#include "platform/machine/processor/control.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

// The bit `bit` of the operand: a register, or memory from the operand's
// address on (a register's bit number reaches other words, signed).
template <int Bytes>
void TestBit(Core& c, const ModRm& operand, uint8_t operation, int32_t bit, bool fromRegister) {
  using T = typename Size<Bytes>::Type;
  constexpr int32_t bits = Size<Bytes>::bits;
  ModRm m = operand;
  if (m.inMemory && fromRegister) {
    int32_t element = bit >= 0 ? bit / bits : -((-bit + bits - 1) / bits);
    m.offset += static_cast<uint32_t>(element * Bytes);
    if (!c.address32) m.offset &= 0xFFFF;
  }
  uint32_t position = static_cast<uint32_t>(bit) & (bits - 1);
  T value = ReadRm<Bytes>(c, m);
  T mask = static_cast<T>(T{1} << position);
  c.flags.Set(carryFlag, (value & mask) != 0);
  switch (operation) {
    case BTS: WriteRm<Bytes>(c, m, static_cast<T>(value | mask)); break;
    case BTR: WriteRm<Bytes>(c, m, static_cast<T>(value & ~mask)); break;
    case BTC: WriteRm<Bytes>(c, m, static_cast<T>(value ^ mask)); break;
    default: break;
  }
}

}  // namespace

void TestBitByRegister(Core& c, const ModRm& m, uint8_t operation) {
  if (c.operand32) {
    TestBit<4>(c, m, operation, static_cast<int32_t>(Reg32(c, m.reg)), true);
  } else {
    TestBit<2>(c, m, operation, static_cast<int16_t>(Word(c, m.reg)), true);
  }
}

void ScanBits(Core& c, const ModRm& m, bool forward) {
  uint32_t value = c.operand32 ? ReadRm<4>(c, m) : ReadRm<2>(c, m);
  if (value == 0) {
    c.flags.Set(zeroFlag, true);
    return;
  }
  uint32_t index = 0;
  if (forward) {
    while (((value >> index) & 1) == 0) ++index;
  } else {
    index = 31;
    while (((value >> index) & 1) == 0) --index;
  }
  if (c.operand32) {
    SetReg32(c, m.reg, index);
  } else {
    SetWord(c, m.reg, static_cast<uint16_t>(index));
  }
  c.flags.Set(zeroFlag, false);
}

void TestBitByImmediate(Core& c, const ModRm& m, uint8_t bit) {
  if (m.reg < BT) RaiseFault(invalidOpcode);
  if (c.operand32) {
    TestBit<4>(c, m, m.reg, bit, false);
  } else {
    TestBit<2>(c, m, m.reg, bit, false);
  }
}

void SetByteIf(Core& c, const ModRm& m, uint8_t test) {
  WriteRm<1>(c, m, HoldsCondition(c, test) ? 1 : 0);
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
