// Where the DOS of the machine keeps things in the 1 MB: the interrupt
// table, the BIOS data area, its own tables, the memory-control-block
// chain of the programs (which begins just above those tables, as on DOS)
// and the ROM with the handlers that the default interrupt vectors lead
// to.
#ifndef ZEL_PLATFORM_MACHINE_MEMORY_LAYOUT_H
#define ZEL_PLATFORM_MACHINE_MEMORY_LAYOUT_H

#include <stdint.h>

namespace zel {
namespace machine {

constexpr uint16_t biosDataSegment = 0x0040;

// The DOS tables: the list of lists that 52h gives (with the first memory
// control block in the word before it), the NUL device header, the country
// tables, the InDOS flag.
constexpr uint16_t dosDataSegment = 0x0080;
constexpr uint16_t listOfListsOffset = 0x0010;  // the first block's segment at 000Eh
constexpr uint16_t inDosFlagOffset = 0x0101;    // the critical-error flag before it
constexpr uint16_t upperTableOffset = 0x0200;   // 65h tables: a size word, then the bytes
constexpr uint16_t fileUpperTableOffset = 0x0290;
constexpr uint16_t terminatorTableOffset = 0x0320;
constexpr uint16_t collatingTableOffset = 0x0340;
constexpr uint16_t doubleByteTableOffset = 0x0450;
constexpr uint16_t emptyFileTableOffset = 0x0460;  // a system file table with no entries
constexpr uint16_t dosDataBytes = 0x0500;

// The current directory structure that the list of lists points to: an
// entry for each drive A: to Z:, of 58h bytes (51h before DOS 4).
constexpr uint16_t currentDirectorySegment = 0x00D0;
constexpr uint16_t currentDirectoryEntrySize = 0x58;
constexpr uint16_t olderDirectoryEntrySize = 0x51;

// The program segment prefix that stands for the driver: the parent of the
// first program, holding the standard handles it inherits.
constexpr uint16_t rootPspSegment = 0x0160;

// The first memory control block, right above the tables: the first
// program's environment and the program follow it, as on DOS.
constexpr uint16_t firstBlockSegment = 0x0170;

static_assert(dosDataSegment + dosDataBytes / 16 <= currentDirectorySegment, "the tables overlap");
static_assert(currentDirectorySegment + (26 * currentDirectoryEntrySize + 15) / 16 <= rootPspSegment,
              "the tables overlap");
static_assert(rootPspSegment + 0x10 <= firstBlockSegment, "the tables overlap");
constexpr uint16_t memoryTopSegment = 0xA000;   // 640 KB

constexpr uint16_t romSegment = 0xF000;
// The handler of vector n stands at F000:n*4: INT n, IRET.
inline uint16_t VectorStubOffset(uint8_t number) { return static_cast<uint16_t>(number * 4); }
constexpr uint16_t vectorStubsEnd = 0x0400;
constexpr uint16_t retfStubOffset = 0x0400;  // the upper-casing routine of the country data
constexpr uint16_t call5StubOffset = 0x0410;  // where the far call at PSP:0005 leads
constexpr uint16_t breakReturnStubOffset = 0x0420;  // where a program's Ctrl-C handler returns to
// Where the far call at PSP:0005 lands through the wrap at 1 MB, as on
// DOS: a jump on to the ROM in the slots of vectors 30h and 31h.
constexpr uint32_t cpmEntry = 0x00C0;

}  // namespace machine
}  // namespace zel

#endif
