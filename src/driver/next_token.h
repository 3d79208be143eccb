// Cutting an argument line into tokens.
#ifndef ZEL_DRIVER_NEXT_TOKEN_H
#define ZEL_DRIVER_NEXT_TOKEN_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// The next token of the line from the position on; empty at the end. Gives
// the token's length as written: more than the token holds when it was cut.
uint16_t NextToken(const LineText& line, uint16_t& position, NameText& token);

}  // namespace zel

#endif
