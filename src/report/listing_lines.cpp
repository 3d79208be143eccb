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
  if (listingLinePattern.Length() >= sourceHeaderWidth) {
    __builtin_memcpy(columns, listingLinePattern.bytes, sizeof columns);
  } else {
    for (uint16_t i = 0; i < sourceHeaderWidth; ++i) columns[i] = listingLinePattern.At(static_cast<uint16_t>(i + 1));
  }
  uint64_t words[2];
  __builtin_memcpy(words, columns, sizeof words);
  if (!patternBits.made || words[0] != patternBits.columns[0] || words[1] != patternBits.columns[1]) {
    patternBits.columns[0] = words[0];
    patternBits.columns[1] = words[1];
    patternBits.blanks[0] = BlankBits(columns);
    patternBits.blanks[1] = BlankBits(columns + 8);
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
