// DOS's memory: a chain of memory control blocks in the machine's memory,
// as programs find it (some walk it). Each block has a 16-byte header: 'M'
// (or 'Z' for the last), the owner's PSP segment (0: free), its size in
// paragraphs and, from DOS 4 on, the owner's name.
#ifndef ZEL_PLATFORM_MACHINE_MEMORY_ARENA_H
#define ZEL_PLATFORM_MACHINE_MEMORY_ARENA_H

#include <stdint.h>

#include <string>

#include "platform/machine/guest_memory.h"

namespace zel {
namespace machine {

constexpr uint16_t dosArenaTrashed = 7;
constexpr uint16_t dosInvalidBlock = 9;

class MemoryArena {
 public:
  explicit MemoryArena(GuestMemory& memory) : memory_(memory) {}

  // One free block from `first` (the header's segment) to `top`.
  void Reset(uint16_t first, uint16_t top);

  // The segment of a new block (its memory, after the header), or 0 with
  // `error` set and `largest` the largest free block.
  uint16_t Allocate(uint16_t paragraphs, uint16_t owner, uint16_t& error, uint16_t& largest);
  // Frees the block whose memory begins at `segment`; 0 or an error code.
  uint16_t Free(uint16_t segment);
  // Resizes a block in place. When it cannot grow as far as asked, it
  // grows as far as it can, `largest` says how far, and the error is 8.
  uint16_t Resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
  // Frees every block of an owner.
  void FreeOwnedBy(uint16_t owner);
  void SetOwner(uint16_t segment, uint16_t owner);
  // The owner's name in the header (the program's name, up to 8 bytes).
  void SetName(uint16_t segment, const std::string& name);

  // 0 first fit, 1 best fit, 2 last fit (58h).
  uint16_t Strategy() const { return strategy_; }
  void SetStrategy(uint16_t strategy) { strategy_ = strategy; }

  uint16_t First() const { return first_; }
  // The paragraphs of the block at `segment`'s header, or 0.
  uint16_t SizeOf(uint16_t segment) const;
  // True when the chain still leads from its first block to its top.
  bool Intact() const;

 private:
  bool IsHeader(uint16_t header) const;
  uint16_t Next(uint16_t header) const;
  void Write(uint16_t header, uint8_t kind, uint16_t owner, uint16_t size);
  // Joins a free block with the free blocks after it.
  void Join(uint16_t header);

  GuestMemory& memory_;
  uint16_t first_ = 0;
  uint16_t top_ = 0;
  uint16_t strategy_ = 0;
};

}  // namespace machine
}  // namespace zel

#endif
