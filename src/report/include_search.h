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

}  // namespace zel

#endif
