#include "platform/machine/guest_memory.h"

#include <string.h>

namespace zel {
namespace machine {

namespace {

// Writes closer than this to the range written so far join it.
constexpr uint32_t joinDistance = 4096;
// Bytes are compared a page at a time before they are written.
constexpr uint32_t page = 4096;

// The run of bytes from `at` that stays within its page.
uint32_t RunInPage(uint32_t at, uint32_t count) {
  uint32_t room = page - (at & (page - 1));
  return count < room ? count : room;
}

bool AllOf(const uint8_t* bytes, uint8_t value, uint32_t count) {
  return count == 0 || (bytes[0] == value && memcmp(bytes, bytes + 1, count - 1) == 0);
}

}  // namespace

void GuestMemory::Read(uint32_t linear, void* target, uint32_t count) const {
  uint8_t* out = static_cast<uint8_t*>(target);
  while (count > 0) {
    uint32_t at = linear & mask;
    uint32_t run = memorySize - at < count ? memorySize - at : count;
    memcpy(out, bytes_ + at, run);
    out += run;
    linear = at + run;
    count -= run;
  }
}

// Bytes that are already what they are to become are not written, so that
// the processor keeps the code it translated from them: a program loaded
// again where it lay before runs without being translated anew.
void GuestMemory::Write(uint32_t linear, const void* source, uint32_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(source);
  while (count > 0) {
    uint32_t at = linear & mask;
    uint32_t run = RunInPage(at, count);
    if (memcmp(bytes_ + at, in, run) != 0) {
      memcpy(bytes_ + at, in, run);
      Note(at, run);
    }
    in += run;
    linear = at + run;
    count -= run;
  }
}

void GuestMemory::Fill(uint32_t linear, uint8_t value, uint32_t count) {
  while (count > 0) {
    uint32_t at = linear & mask;
    uint32_t run = RunInPage(at, count);
    if (!AllOf(bytes_ + at, value, run)) {
      memset(bytes_ + at, value, run);
      Note(at, run);
    }
    linear = at + run;
    count -= run;
  }
}

std::string GuestMemory::Text(uint32_t linear, uint32_t limit) const {
  std::string text;
  for (uint32_t i = 0; i < limit; ++i) {
    uint8_t byte = Byte(linear + i);
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

void GuestMemory::Note(uint32_t begin, uint32_t count) {
  uint32_t end = begin + count;
  if (dirtyBegin_ == dirtyEnd_) {
    dirtyBegin_ = begin;
    dirtyEnd_ = end;
    return;
  }
  if (begin + joinDistance >= dirtyBegin_ && begin <= dirtyEnd_ + joinDistance) {
    if (begin < dirtyBegin_) dirtyBegin_ = begin;
    if (end > dirtyEnd_) dirtyEnd_ = end;
    return;
  }
  Publish();
  dirtyBegin_ = begin;
  dirtyEnd_ = end;
}

void GuestMemory::Publish() {
  if (dirtyBegin_ == dirtyEnd_) return;
  cpu_.MemoryWritten(dirtyBegin_, dirtyEnd_);
  dirtyBegin_ = dirtyEnd_ = 0;
}

}  // namespace machine
}  // namespace zel
