// The marks by which the converter knows the lines of a listing (the shape
// is written out above the converter, in listing_converter.h): the header
// of a listed source line, blank bytes, and the page header.
#include "report/listing_lines.h"

#include "report/include_stack.h"

namespace zel {

namespace {

constexpr uint16_t sourceHeaderWidth = 16;
constexpr uint8_t formFeed = 12;

}  // namespace

bool IsListingSourceLine(const LineText& line) {
  if (line.Length() < sourceHeaderWidth) return false;
  for (uint16_t column = 1; column <= sourceHeaderWidth; ++column) {
    bool blankWanted = listingLinePattern.At(column) == ' ';
    bool blankFound = line.At(column) == ' ';
    if (blankWanted != blankFound) return false;
  }
  return true;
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
