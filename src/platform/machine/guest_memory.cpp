#include "platform/machine/guest_memory.h"

#include <string.h>

namespace zel {
namespace machine {

namespace {

// Writes closer than this to the range written so far join it.
constexpr uint32_t joinDistance = 4096;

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

void GuestMemory::Write(uint32_t linear, const void* source, uint32_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(source);
  while (count > 0) {
    uint32_t at = linear & mask;
    uint32_t run = memorySize - at < count ? memorySize - at : count;
    memcpy(bytes_ + at, in, run);
    Note(at, run);
    in += run;
    linear = at + run;
    count -= run;
  }
}

void GuestMemory::Fill(uint32_t linear, uint8_t value, uint32_t count) {
  while (count > 0) {
    uint32_t at = linear & mask;
    uint32_t run = memorySize - at < count ? memorySize - at : count;
    memset(bytes_ + at, value, run);
    Note(at, run);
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
