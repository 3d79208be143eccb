#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

ModRm DecodeModRm32(Core& c, uint8_t byte) {
  ModRm m;
  m.reg = (byte >> 3) & 7;
  m.rm = byte & 7;
  uint8_t mod = byte >> 6;
  m.inMemory = mod != 3;
  m.segment = DS;
  m.offset = 0;
  if (mod == 3) return m;
  uint32_t offset = 0;
  uint8_t fallback = DS;
  uint8_t base = m.rm;
  if (base == 4) {
    // SIB: scale, index (4: none), base.
    uint8_t sib = Fetch8(c);
    uint8_t index = (sib >> 3) & 7;
    base = sib & 7;
    if (index != 4) offset = c.r[index] << (sib >> 6);
    if (base == 5 && mod == 0) {
      offset += Fetch32(c);
      base = 0xFF;
    }
  } else if (base == 5 && mod == 0) {
    offset = Fetch32(c);
    base = 0xFF;
  }
  if (base != 0xFF) {
    offset += c.r[base];
    if (base == SP || base == BP) fallback = SS;
  }
  if (mod == 1) {
    offset += static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(c)));
  } else if (mod == 2) {
    offset += Fetch32(c);
  }
  m.offset = offset;
  m.segment = DataSegment(c, fallback);
  return m;
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
