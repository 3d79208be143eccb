// Following an $INCLUDE metacommand (the include line of
// listing_converter.h). The error report reads the rule on the listing's
// source lines, after their 16-column header; the build steps read it on
// the source's own lines to see which files a source depends on.
#ifndef ZEL_REPORT_INCLUDE_SEARCH_H
#define ZEL_REPORT_INCLUDE_SEARCH_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// The header before the statement of a listed source line.
constexpr uint16_t listingHeaderWidth = 16;

// True when the statement that follows the first `headerWidth` bytes of the
// line is a comment (REM or an apostrophe) that opens with a metacommand and
// names an $INCLUDE file between apostrophes. `name` is then that name, in
// upper case.
bool ReadIncludeName(const LineText& line, uint16_t headerWidth, NameText& name);

// The include file as the compiler finds it: the name itself (the current
// directory, the source's), then each directory of INCLUDE. Empty when it is
// nowhere.
NameText SearchIncludeFile(const NameText& name);

// True when the listed line is an $INCLUDE metacommand whose file was found;
// includeName is then the name under which it was found.
bool FindIncludeFile(const LineText& line, NameText& includeName);

// The number of lines of a text file, 0 when it cannot be opened.
int16_t CountLines(const NameText& fileName);

}  // namespace zel

#endif
