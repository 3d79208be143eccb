// Halt codes. The parent sees the low byte of the 16-bit halt code, so the
// driver's own error code 10000 is seen as 16.
#ifndef ZEL_COMMON_EXIT_CODES_H
#define ZEL_COMMON_EXIT_CODES_H

#include <stdint.h>

namespace zel {

constexpr uint16_t haltSuccess = 0;
constexpr uint16_t haltDriverError = 10000;

}  // namespace zel

#endif
