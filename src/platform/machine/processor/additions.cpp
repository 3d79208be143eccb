#include "platform/machine/processor/additions.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

template <int Bytes>
void EnterOfSize(Core& c, uint16_t size, uint8_t level) {
  level &= 0x1F;
  Push<Bytes>(c, Reg<Bytes>(c, BP));
  uint16_t frame = Word(c, SP);
  uint16_t bp = Word(c, BP);
  if (level > 0) {
    for (uint8_t i = 1; i < level; ++i) {
      bp = static_cast<uint16_t>(bp - Bytes);
      Push<Bytes>(c, Read<Bytes>(c, SS, bp));
    }
    Push<Bytes>(c, frame);
  }
  if (Bytes == 4) {
    SetReg32(c, BP, frame);
  } else {
    SetWord(c, BP, frame);
  }
  SetWord(c, SP, static_cast<uint16_t>(Word(c, SP) - size));
}

}  // namespace

void EnterFrame(Core& c, uint16_t size, uint8_t level) {
  if (c.operand32) {
    EnterOfSize<4>(c, size, level);
  } else {
    EnterOfSize<2>(c, size, level);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
