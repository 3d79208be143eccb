// The driver's command language: one argument line cut into tokens, each
// classified into sources, libraries, flags and option sets.
#ifndef ZEL_DRIVER_ARGUMENT_SCANNER_H
#define ZEL_DRIVER_ARGUMENT_SCANNER_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/option_set.h"

namespace zel {

// Scans one argument line (upper-cased in place first).
void ScanArguments(LineText& line);

// The next token of the line from the position on; empty at the end.
void NextToken(const LineText& line, uint16_t& position, NameText& token);

// Appends the item (an option followed by its blank) unless it is present.
void AddOption(OptionSet& set, const LineText& item);

// Deletes the item from the set, if it is there.
void RemoveOption(OptionSet& set, const LineText& item);

}  // namespace zel

#endif
