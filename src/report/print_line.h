// The report module's console writer.
#ifndef ZEL_REPORT_PRINT_LINE_H
#define ZEL_REPORT_PRINT_LINE_H

#include "common/bounded_string.h"

namespace zel {

// Writes the text and CR LF to standard output.
void PrintLine(const LineText& text);

}  // namespace zel

#endif
