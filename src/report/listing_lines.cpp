// The marks by which the converter knows the lines of a listing (the shape
// is written out above the converter, in listing_converter.h): the header
// of a listed source line, blank bytes, and the page header.
#include "report/listing_lines.h"

#include "report/include_stack.h"

namespace zel {

namespace {

constexpr uint16_t sourceHeaderWidth = 16;
constexpr uint8_t formFeed = 12;

// Every listed line passes here, so the header is looked at eight bytes at
// a time: the blanks of eight bytes as the high bit of each byte.
uint64_t BlankBits(const uint8_t* bytes) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  uint64_t word;
  __builtin_memcpy(&word, bytes, sizeof word);
  word ^= 0x2020202020202020ULL;  // a blank is now a zero byte
  return ~(((word & low7) + low7) | word | low7);
}

// The blank bits of the pattern's 16 columns, made again when the pattern
// changed.
struct PatternBits {
  uint64_t columns[2];
  uint64_t blanks[2];
  bool made;
};
PatternBits patternBits = {};

const uint64_t* PatternBlanks() {
  uint8_t columns[sourceHeaderWidth];
  const uint8_t* pattern = listingLinePattern.bytes;
  if (listingLinePattern.Length() < sourceHeaderWidth) {
    for (uint16_t i = 0; i < sourceHeaderWidth; ++i) columns[i] = listingLinePattern.At(static_cast<uint16_t>(i + 1));
    pattern = columns;
  }
  // Read as two words straight from the pattern: a copy through a block of
  // 16 bytes would make the processor wait for the store.
  uint64_t first, second;
  __builtin_memcpy(&first, pattern, sizeof first);
  __builtin_memcpy(&second, pattern + 8, sizeof second);
  if (!patternBits.made || first != patternBits.columns[0] || second != patternBits.columns[1]) {
    patternBits.columns[0] = first;
    patternBits.columns[1] = second;
    patternBits.blanks[0] = BlankBits(pattern);
    patternBits.blanks[1] = BlankBits(pattern + 8);
    patternBits.made = true;
  }
  return patternBits.blanks;
}

}  // namespace

bool IsListingSourceLine(const LineText& line) {
  if (line.Length() < sourceHeaderWidth) return false;
  const uint64_t* wanted = PatternBlanks();
  return BlankBits(line.bytes) == wanted[0] && BlankBits(line.bytes + 8) == wanted[1];
}

void SkipBlankBytes(const LineText& text, uint16_t& position) {
  while (position <= text.Length() && text.At(position) <= 32) ++position;
}

void ReadListingLine(TextFile& listing, LineText& line) {
  ReadLine(listing, line);
  if (line.IsEmpty() || line.At(1) != formFeed) return;
  // A page header runs to the next empty line; a read at the end of the
  // listing gives an empty line too, so this always stops.
  do {
    ReadLine(listing, line);
  } while (!line.IsEmpty());
  ReadLine(listing, line);
}

}  // namespace zel
