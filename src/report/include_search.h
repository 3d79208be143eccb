// Following an $INCLUDE metacommand of a listed source line (the include
// line of listing_converter.h).
#ifndef ZEL_REPORT_INCLUDE_SEARCH_H
#define ZEL_REPORT_INCLUDE_SEARCH_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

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

}  // namespace zel

#endif
