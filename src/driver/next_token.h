// Cutting an argument line into tokens.
#ifndef ZEL_DRIVER_NEXT_TOKEN_H
#define ZEL_DRIVER_NEXT_TOKEN_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// The next token of the line from the position on; empty at the end.
void NextToken(const LineText& line, uint16_t& position, NameText& token);

}  // namespace zel

#endif
