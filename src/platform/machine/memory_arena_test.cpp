// The chain of memory control blocks: allocation by each strategy, splits
// and joins, resizing as DOS resizes, and a chain a program has broken.
#include "platform/machine/memory_arena.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/fake_cpu.h"
#include "platform/dos_services.h"

namespace zel {
namespace machine {
namespace {

constexpr uint16_t first = 0x1000;
constexpr uint16_t top = 0x2000;

class MemoryArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { arena.Reset(first, top); }

  // The chain as text: "M owner size" per block.
  std::string Chain() {
    std::string text;
    uint16_t header = first;
    for (int i = 0; i < 100; ++i) {
      char entry[32];
      snprintf(entry, sizeof entry, "%c%X:%X ", memory.Byte(header, 0), memory.Word(header, 1),
               memory.Word(header, 3));
      text += entry;
      if (memory.Byte(header, 0) != 'M') break;
      header = static_cast<uint16_t>(header + 1 + memory.Word(header, 3));
    }
    return text;
  }

  uint16_t Allocate(uint16_t paragraphs, uint16_t owner = 0x0500) {
    uint16_t error = 0;
    uint16_t largest = 0;
    uint16_t segment = arena.Allocate(paragraphs, owner, error, largest);
    lastError = error;
    lastLargest = largest;
    return segment;
  }

  FakeCpu cpu;
  GuestMemory memory{cpu};
  MemoryArena arena{memory};
  uint16_t lastError = 0;
  uint16_t lastLargest = 0;
};

TEST_F(MemoryArenaTest, FirstFitSplitsTheFirstFreeBlock) {
  EXPECT_EQ(Chain(), "Z0:FFF ");
  EXPECT_EQ(Allocate(0x100), first + 1);
  EXPECT_EQ(Allocate(0x200, 0x0600), first + 0x102);
  EXPECT_EQ(Chain(), "M500:100 M600:200 Z0:CFD ");
  EXPECT_TRUE(arena.Intact());
}

TEST_F(MemoryArenaTest, FreedNeighboursJoinAtTheNextAllocation) {
  uint16_t a = Allocate(0x100);
  uint16_t b = Allocate(0x100);
  Allocate(0x100);
  EXPECT_EQ(arena.Free(a), dosOk);
  EXPECT_EQ(arena.Free(b), dosOk);
  EXPECT_EQ(Allocate(0x180), a);  // fits only in the two joined blocks
  EXPECT_EQ(Chain(), "M500:180 M0:80 M500:100 Z0:CFC ");
}

TEST_F(MemoryArenaTest, BestAndLastFit) {
  uint16_t a = Allocate(0x200);
  Allocate(0x10);
  uint16_t b = Allocate(0x80);
  Allocate(0x10);
  arena.Free(a);
  arena.Free(b);
  arena.SetStrategy(1);
  EXPECT_EQ(Allocate(0x40), b);  // the smallest block that fits
  arena.SetStrategy(2);
  uint16_t last = Allocate(0x40);
  EXPECT_EQ(last, top - 0x40);  // the top of the last block that fits
  EXPECT_TRUE(arena.Intact());
}

TEST_F(MemoryArenaTest, TooLargeGivesTheLargestFree) {
  Allocate(0x100);
  EXPECT_EQ(Allocate(0xF00), 0);
  EXPECT_EQ(lastError, dosNotEnoughMemory);
  EXPECT_EQ(lastLargest, 0xEFE);
}

TEST_F(MemoryArenaTest, ResizeShrinksGrowsAndGrowsAsFarAsItCanWhenAskedTooMuch) {
  uint16_t a = Allocate(0x100);
  uint16_t largest = 0;
  EXPECT_EQ(arena.Resize(a, 0x80, largest), dosOk);
  EXPECT_EQ(Chain(), "M500:80 Z0:F7E ");
  EXPECT_EQ(arena.Resize(a, 0x300, largest), dosOk);
  EXPECT_EQ(Chain(), "M500:300 Z0:CFE ");
  // As DOS does: the block takes all it can reach, and the call fails.
  EXPECT_EQ(arena.Resize(a, 0xFFFF, largest), dosNotEnoughMemory);
  EXPECT_EQ(largest, 0xFFF);
  EXPECT_EQ(Chain(), "Z500:FFF ");
  EXPECT_EQ(arena.Resize(0x1234, 1, largest), dosInvalidBlock);
}

TEST_F(MemoryArenaTest, FreesTheBlocksOfAnOwnerAndKnowsABrokenChain) {
  Allocate(0x100, 0x0700);
  Allocate(0x100, 0x0800);
  Allocate(0x100, 0x0700);
  arena.FreeOwnedBy(0x0700);
  EXPECT_EQ(Chain(), "M0:100 M800:100 M0:100 Z0:CFC ");
  memory.SetByte(first + 0x101, 0, 'X');  // a program wrote over the second header
  EXPECT_FALSE(arena.Intact());
  EXPECT_EQ(Allocate(0x10), 0);
  EXPECT_EQ(lastError, dosArenaTrashed);
  EXPECT_EQ(arena.Free(first + 0x102), dosInvalidBlock);
}

// A free block whose size leads back to its own header (the sum wraps at
// 64 KB paragraphs): resizing the block before it must not walk for ever.
TEST_F(MemoryArenaTest, AChainThatLoopsIsDestroyedForEveryWalk) {
  uint16_t a = Allocate(0x100);
  uint16_t next = static_cast<uint16_t>(a + 0x100);
  memory.SetByte(next, 0, 'M');
  memory.SetWord(next, 3, 0xFFFF);
  EXPECT_FALSE(arena.Intact());
  uint16_t largest = 0;
  EXPECT_EQ(arena.Resize(a, 0x200, largest), dosArenaTrashed);
  EXPECT_EQ(arena.Resize(a, 0x80, largest), dosArenaTrashed);
  EXPECT_EQ(Allocate(0x10), 0);
  EXPECT_EQ(lastError, dosArenaTrashed);
  arena.FreeOwnedBy(0x0500);  // bounded: returns
}

}  // namespace
}  // namespace machine
}  // namespace zel
