// The conversion of a compiler listing into the error report: one line per
// error, "path (line) message", naming the source or include file.
#ifndef ZEL_REPORT_LISTING_CONVERTER_H
#define ZEL_REPORT_LISTING_CONVERTER_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/text_file.h"

namespace zel {

// Writes the report of `listingName` about `sourceName` to `reportName`
// (standard output when empty). `ok` is false when the report cannot be
// created or the listing cannot be opened.
void ConvertListing(const NameText& reportName, const NameText& sourceName, const NameText& listingName,
                    bool& ok);

// True when the line begins with the 16-column header of a listed source line.
bool IsListingSourceLine(const LineText& line);

// Moves the position over the bytes 0 to 32, stopping at the end of the text.
void SkipBlankBytes(const LineText& text, uint16_t& position);

// True when the line is an $INCLUDE metacommand whose file was found;
// includeName is then the name under which it was found.
bool FindIncludeFile(const LineText& line, NameText& includeName);

// The number of lines of a text file, 0 when it cannot be opened.
int16_t CountLines(const NameText& fileName);

// CountLines of an include file, counted once for each conversion: a
// listing includes the same files again and again, and they do not change
// while it is converted. FindIncludeFile also looks for each name once.
int16_t IncludeLineCount(const NameText& fileName);
// Called as a conversion starts: nothing found or counted yet.
void ForgetIncludeCounts();

// Reads the next line of the listing, skipping a page header.
void ReadListingLine(TextFile& listing, LineText& line);

}  // namespace zel

#endif
