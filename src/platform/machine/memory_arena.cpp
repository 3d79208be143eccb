#include "platform/machine/memory_arena.h"

#include "platform/dos_services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint8_t middleBlock = 'M';
constexpr uint8_t lastBlock = 'Z';
// More blocks than 640 KB can hold headers for: a chain that loops.
constexpr int longestChain = 0xA000;

}  // namespace

void MemoryArena::Reset(uint16_t first, uint16_t top) {
  first_ = first;
  top_ = top;
  strategy_ = 0;
  Write(first, lastBlock, 0, static_cast<uint16_t>(top - first - 1));
  memory_.Fill(Linear(first, 8), 0, 8);
}

bool MemoryArena::IsHeader(uint16_t header) const {
  uint8_t kind = memory_.Byte(header, 0);
  return (kind == middleBlock || kind == lastBlock) && header >= first_ && header < top_;
}

uint16_t MemoryArena::Next(uint16_t header) const {
  return static_cast<uint16_t>(header + 1 + memory_.Word(header, 3));
}

void MemoryArena::Write(uint16_t header, uint8_t kind, uint16_t owner, uint16_t size) {
  memory_.SetByte(header, 0, kind);
  memory_.SetWord(header, 1, owner);
  memory_.SetWord(header, 3, size);
}

uint16_t MemoryArena::SizeOf(uint16_t segment) const {
  uint16_t header = static_cast<uint16_t>(segment - 1);
  return IsHeader(header) ? memory_.Word(header, 3) : 0;
}

bool MemoryArena::Intact() const {
  uint16_t header = first_;
  for (int steps = 0; steps < longestChain; ++steps) {
    if (!IsHeader(header)) return false;
    uint32_t next = static_cast<uint32_t>(header) + 1 + memory_.Word(header, 3);
    if (memory_.Byte(header, 0) == lastBlock) return next <= top_;
    if (next >= top_) return false;
    header = static_cast<uint16_t>(next);
  }
  return false;
}

void MemoryArena::Join(uint16_t header) {
  while (memory_.Byte(header, 0) == middleBlock) {
    uint16_t next = Next(header);
    if (!IsHeader(next) || memory_.Word(next, 1) != 0) return;
    uint16_t size = static_cast<uint16_t>(memory_.Word(header, 3) + 1 + memory_.Word(next, 3));
    Write(header, memory_.Byte(next, 0), 0, size);
  }
}

uint16_t MemoryArena::Allocate(uint16_t paragraphs, uint16_t owner, uint16_t& error, uint16_t& largest) {
  largest = 0;
  error = dosOk;
  if (!Intact()) {
    error = dosArenaTrashed;
    return 0;
  }
  uint16_t chosen = 0;
  uint16_t chosenSize = 0;
  uint16_t fit = strategy_ & 0x03;
  for (uint16_t header = first_;; header = Next(header)) {
    if (memory_.Word(header, 1) == 0) {
      Join(header);
      uint16_t size = memory_.Word(header, 3);
      if (size > largest) largest = size;
      bool better = fit == 0 ? chosen == 0 : fit == 1 ? (chosen == 0 || size < chosenSize) : true;
      if (size >= paragraphs && better) {
        chosen = header;
        chosenSize = size;
      }
    }
    if (memory_.Byte(header, 0) == lastBlock) break;
  }
  if (chosen == 0) {
    error = dosNotEnoughMemory;
    return 0;
  }
  uint8_t kind = memory_.Byte(chosen, 0);
  if (chosenSize > paragraphs) {
    uint16_t rest = static_cast<uint16_t>(chosenSize - paragraphs - 1);
    if (fit == 2) {
      // Last fit takes the top of the block.
      Write(chosen, middleBlock, 0, rest);
      chosen = static_cast<uint16_t>(chosen + 1 + rest);
      Write(chosen, kind, owner, paragraphs);
    } else {
      Write(chosen, middleBlock, owner, paragraphs);
      uint16_t after = static_cast<uint16_t>(chosen + 1 + paragraphs);
      Write(after, kind, 0, rest);
      memory_.Fill(Linear(after, 8), 0, 8);
    }
  } else {
    Write(chosen, kind, owner, chosenSize);
  }
  memory_.Fill(Linear(chosen, 5), 0, 11);
  return static_cast<uint16_t>(chosen + 1);
}

uint16_t MemoryArena::Free(uint16_t segment) {
  uint16_t header = static_cast<uint16_t>(segment - 1);
  if (!IsHeader(header)) return dosInvalidBlock;
  memory_.SetWord(header, 1, 0);
  return dosOk;
}

uint16_t MemoryArena::Resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
  uint16_t header = static_cast<uint16_t>(segment - 1);
  largest = 0;
  if (!IsHeader(header)) return dosInvalidBlock;
  // The walk to the free blocks after it ends only on a chain that leads
  // to its top: one that loops is destroyed, as DOS finds it.
  if (!Intact()) return dosArenaTrashed;
  uint16_t owner = memory_.Word(header, 1);
  Join(header);  // only joins when the block itself is free
  uint8_t kind = memory_.Byte(header, 0);
  uint16_t size = memory_.Word(header, 3);
  // What the block could reach: itself and the free blocks after it.
  uint32_t reach = size;
  uint8_t reachKind = kind;
  for (uint16_t next = static_cast<uint16_t>(header + 1 + size); reachKind == middleBlock;) {
    if (!IsHeader(next) || memory_.Word(next, 1) != 0) break;
    reach += 1 + memory_.Word(next, 3);
    reachKind = memory_.Byte(next, 0);
    next = static_cast<uint16_t>(next + 1 + memory_.Word(next, 3));
  }
  uint16_t error = dosOk;
  uint16_t wanted = paragraphs;
  if (paragraphs > reach) {
    error = dosNotEnoughMemory;
    largest = static_cast<uint16_t>(reach);
    wanted = static_cast<uint16_t>(reach);
  }
  if (wanted == reach) {
    Write(header, reachKind, owner, wanted);
    return error;
  }
  // The block ends before its reach: the rest becomes a free block.
  Write(header, middleBlock, owner, wanted);
  uint16_t rest = static_cast<uint16_t>(header + 1 + wanted);
  Write(rest, reachKind, 0, static_cast<uint16_t>(reach - wanted - 1));
  memory_.Fill(Linear(rest, 8), 0, 8);
  return error;
}

void MemoryArena::FreeOwnedBy(uint16_t owner) {
  uint16_t header = first_;
  for (int steps = 0; steps < longestChain && IsHeader(header); ++steps) {
    if (memory_.Word(header, 1) == owner) memory_.SetWord(header, 1, 0);
    if (memory_.Byte(header, 0) == lastBlock) return;
    header = Next(header);
  }
}

void MemoryArena::SetOwner(uint16_t segment, uint16_t owner) {
  uint16_t header = static_cast<uint16_t>(segment - 1);
  if (IsHeader(header)) memory_.SetWord(header, 1, owner);
}

void MemoryArena::SetName(uint16_t segment, const std::string& name) {
  uint16_t header = static_cast<uint16_t>(segment - 1);
  if (!IsHeader(header)) return;
  for (uint16_t i = 0; i < 8; ++i) {
    memory_.SetByte(header, static_cast<uint16_t>(8 + i), i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  }
}

}  // namespace machine
}  // namespace zel
