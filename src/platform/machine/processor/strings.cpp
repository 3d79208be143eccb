#include "platform/machine/processor/strings.h"

#include <string.h>

namespace zel {
namespace machine {
namespace processor {

namespace {

// The linear start of `count` bytes at segment:offset when they neither
// wrap within the segment nor at the end of memory, and lie below `end`;
// false otherwise.
bool PlainRun(const Core& c, uint8_t segment, uint16_t offset, uint32_t count, uint32_t end, uint32_t& linear) {
  if (static_cast<uint32_t>(offset) + count > 0x10000) return false;
  linear = c.base[segment] + offset;
  return linear + count <= end && linear + count <= c.mask + 1;
}

}  // namespace

bool FastMove(Core& c, uint8_t source, int bytes) {
  uint32_t count = Word(c, CX);
  if (count == 0 || c.flags.Direction()) return false;
  uint32_t length = count * static_cast<uint32_t>(bytes);
  uint32_t from = 0;
  uint32_t to = 0;
  if (!PlainRun(c, source, Word(c, SI), length, c.mask + 1, from) ||
      !PlainRun(c, ES, Word(c, DI), length, c.writableEnd, to)) {
    return false;
  }
  uint8_t* memory = c.memory;
  if (to > from && to < from + length) {
    // The target starts inside the source, so the copy reads bytes it has
    // written: byte by byte, as the processor copies them; elements of
    // more than a byte take the ordinary way.
    if (bytes != 1) return false;
    for (uint32_t i = 0; i < length; ++i) memory[to + i] = memory[from + i];
  } else {
    memmove(memory + to, memory + from, length);
  }
  SetWord(c, SI, static_cast<uint16_t>(Word(c, SI) + length));
  SetWord(c, DI, static_cast<uint16_t>(Word(c, DI) + length));
  SetWord(c, CX, 0);
  return true;
}

bool FastStore(Core& c, int bytes) {
  uint32_t count = Word(c, CX);
  if (count == 0 || c.flags.Direction()) return false;
  uint32_t length = count * static_cast<uint32_t>(bytes);
  uint32_t to = 0;
  if (!PlainRun(c, ES, Word(c, DI), length, c.writableEnd, to)) return false;
  uint8_t* memory = c.memory;
  if (bytes == 1) {
    memset(memory + to, Al(c), length);
  } else {
    uint32_t value = Reg32(c, AX);
    for (uint32_t i = 0; i < length; ++i) memory[to + i] = static_cast<uint8_t>(value >> (8 * (i % bytes)));
  }
  SetWord(c, DI, static_cast<uint16_t>(Word(c, DI) + length));
  SetWord(c, CX, 0);
  return true;
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
