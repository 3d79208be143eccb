// The marks by which the converter knows the lines of a listing (its shape
// is written out in listing_converter.h).
#ifndef ZEL_REPORT_LISTING_LINES_H
#define ZEL_REPORT_LISTING_LINES_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/text_file.h"

namespace zel {

// True when the line begins with the 16-column header of a listed source line.
bool IsListingSourceLine(const LineText& line);

// Moves the position over the bytes 0 to 32, stopping at the end of the text.
void SkipBlankBytes(const LineText& text, uint16_t& position);

// Reads the next line of the listing, skipping a page header.
void ReadListingLine(TextFile& listing, LineText& line);

}  // namespace zel

#endif
