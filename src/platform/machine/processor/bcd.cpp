#include "platform/machine/processor/bcd.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

uint8_t Ah(const Core& c) { return static_cast<uint8_t>(Reg32(c, AX) >> 8); }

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

// DAA and DAS: AL adjusted by 6 and by 60h, up or down (the carry of the
// first step kept, as the 80286 keeps it); OF as the adjustment left it.
void AdjustPacked(Core& c, bool down) {
  uint16_t flags = FlagsWord(c);
  uint8_t old = Al(c);
  bool oldCarry = (flags & carryFlag) != 0;
  int step = down ? -1 : 1;
  uint8_t al = old;
  bool auxiliary = false;
  bool carry = false;
  if ((old & 0x0F) > 9 || (flags & auxiliaryFlag)) {
    carry = down ? old < 6 : old > 0xF9;
    al = static_cast<uint8_t>(al + 6 * step);
    auxiliary = true;
  }
  if (old > 0x99 || oldCarry) {
    al = static_cast<uint8_t>(al + 0x60 * step);
    carry = true;
  }
  bool overflow = ((down ? old & ~al : ~old & al) & 0x80) != 0;
  SetReg<1>(c, 0, al);
  c.flags.SetWord(WithResult(flags, al, carry, auxiliary, overflow));
}

// AAA and AAS: AX adjusted by 106h, up or down, as one (the 8086 adjusted
// AL and AH apart); SF ZF PF and OF as the adjustment of AL left them.
void AdjustUnpacked(Core& c, bool down) {
  uint16_t flags = FlagsWord(c);
  uint8_t old = Al(c);
  bool adjust = (old & 0x0F) > 9 || (flags & auxiliaryFlag);
  uint16_t ax = Word(c, AX);
  if (adjust) ax = static_cast<uint16_t>(down ? ax - 0x106 : ax + 0x106);
  uint8_t al = static_cast<uint8_t>(ax);
  SetWord(c, AX, static_cast<uint16_t>(ax & 0xFF0F));
  c.flags.SetWord(WithResult(flags, al, adjust, adjust, ((down ? old & ~al : ~old & al) & 0x80) != 0));
}

void AdjustAfterMultiply(Core& c, uint8_t base) {
  if (base == 0) RaiseFault(divideError);
  uint8_t al = Al(c);
  uint8_t quotient = static_cast<uint8_t>(al / base);
  uint8_t remainder = static_cast<uint8_t>(al % base);
  SetWord(c, AX, static_cast<uint16_t>(quotient << 8 | remainder));
  c.flags.SetWord(WithResult(FlagsWord(c), remainder, false, false, false));
}

void AdjustBeforeDivide(Core& c, uint8_t base) {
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
