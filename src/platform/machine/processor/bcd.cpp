#include "platform/machine/processor/bcd.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

uint8_t Ah(const Core& c) { return static_cast<uint8_t>(c.r[AX] >> 8); }

// The flags word with the six arithmetic flags replaced: SF ZF PF from
// `result`, the others as given.
uint16_t WithResult(uint16_t flags, uint8_t result, bool carry, bool auxiliary, bool overflow) {
  flags = static_cast<uint16_t>(flags & ~arithmeticFlags);
  if (carry) flags |= carryFlag;
  if (auxiliary) flags |= auxiliaryFlag;
  if (overflow) flags |= overflowFlag;
  if (result == 0) flags |= zeroFlag;
  if (result & 0x80) flags |= signFlag;
  if (parity.even[result]) flags |= parityFlag;
  return flags;
}

}  // namespace

void DecimalAdjustAfterAdd(Core& c) {
  uint16_t flags = FlagsWord(c);
  uint8_t old = Al(c);
  bool oldCarry = (flags & carryFlag) != 0;
  uint8_t al = old;
  bool auxiliary = false;
  bool carry = false;
  if ((old & 0x0F) > 9 || (flags & auxiliaryFlag)) {
    carry = old > 0xF9;  // the carry of AL + 6
    al = static_cast<uint8_t>(al + 6);
    auxiliary = true;
  }
  if (old > 0x99 || oldCarry) {
    al = static_cast<uint8_t>(al + 0x60);
    carry = true;
  }
  bool overflow = (~old & al & 0x80) != 0;
  SetReg<1>(c, 0, al);
  c.flags.SetWord(WithResult(flags, al, carry, auxiliary, overflow));
}

void DecimalAdjustAfterSubtract(Core& c) {
  uint16_t flags = FlagsWord(c);
  uint8_t old = Al(c);
  bool oldCarry = (flags & carryFlag) != 0;
  uint8_t al = old;
  bool auxiliary = false;
  bool carry = false;
  if ((old & 0x0F) > 9 || (flags & auxiliaryFlag)) {
    carry = old < 6;  // the borrow of AL - 6
    al = static_cast<uint8_t>(al - 6);
    auxiliary = true;
  }
  if (old > 0x99 || oldCarry) {
    al = static_cast<uint8_t>(al - 0x60);
    carry = true;
  }
  bool overflow = (old & ~al & 0x80) != 0;
  SetReg<1>(c, 0, al);
  c.flags.SetWord(WithResult(flags, al, carry, auxiliary, overflow));
}

// AAA and AAS leave SF ZF PF and OF as the adjustment of AL by 6 left
// them.
void AsciiAdjustAfterAdd(Core& c) {
  uint16_t flags = FlagsWord(c);
  uint8_t old = Al(c);
  bool adjust = (old & 0x0F) > 9 || (flags & auxiliaryFlag);
  uint16_t ax = Word(c, AX);
  if (adjust) ax = static_cast<uint16_t>(ax + 0x106);
  uint8_t al = static_cast<uint8_t>(ax);
  SetWord(c, AX, static_cast<uint16_t>(ax & 0xFF0F));
  c.flags.SetWord(WithResult(flags, al, adjust, adjust, (~old & al & 0x80) != 0));
}

void AsciiAdjustAfterSubtract(Core& c) {
  uint16_t flags = FlagsWord(c);
  uint8_t old = Al(c);
  bool adjust = (old & 0x0F) > 9 || (flags & auxiliaryFlag);
  uint16_t ax = Word(c, AX);
  if (adjust) ax = static_cast<uint16_t>(ax - 0x106);
  uint8_t al = static_cast<uint8_t>(ax);
  SetWord(c, AX, static_cast<uint16_t>(ax & 0xFF0F));
  c.flags.SetWord(WithResult(flags, al, adjust, adjust, (old & ~al & 0x80) != 0));
}

void AsciiAdjustAfterMultiply(Core& c) {
  uint8_t base = Fetch8(c);
  if (base == 0) RaiseFault(divideError);
  uint8_t al = Al(c);
  uint8_t quotient = static_cast<uint8_t>(al / base);
  uint8_t remainder = static_cast<uint8_t>(al % base);
  SetWord(c, AX, static_cast<uint16_t>(quotient << 8 | remainder));
  c.flags.SetWord(WithResult(FlagsWord(c), remainder, false, false, false));
}

void AsciiAdjustBeforeDivide(Core& c) {
  uint8_t base = Fetch8(c);
  uint8_t al = Al(c);
  uint8_t product = static_cast<uint8_t>(Ah(c) * base);
  uint32_t sum = static_cast<uint32_t>(al) + product;
  uint8_t result = static_cast<uint8_t>(sum);
  SetWord(c, AX, result);
  // The 80286 leaves OF as the carry of the addition.
  bool carry = sum > 0xFF;
  c.flags.SetWord(WithResult(FlagsWord(c), result, carry, ((al ^ product ^ result) & 0x10) != 0, carry));
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
