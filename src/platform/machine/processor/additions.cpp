#include "platform/machine/processor/additions.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

template <int Bytes>
void EnterOfSize(Core& c) {
  uint16_t size = Fetch16(c);
  uint8_t level = Fetch8(c) & 0x1F;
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
    c.r[BP] = frame;
  } else {
    SetWord(c, BP, frame);
  }
  SetWord(c, SP, static_cast<uint16_t>(Word(c, SP) - size));
}

}  // namespace

void Enter(Core& c) {
  if (c.operand32) {
    EnterOfSize<4>(c);
  } else {
    EnterOfSize<2>(c);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
