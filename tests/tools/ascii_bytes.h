// Byte helpers for the stand-ins' freestanding parts (ASCII only, as DOS).
#ifndef ZEL_TESTS_TOOLS_ASCII_BYTES_H
#define ZEL_TESTS_TOOLS_ASCII_BYTES_H

#include <stdint.h>

namespace objects {

inline uint8_t UpperByte(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}
inline bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\t'; }

}  // namespace objects

#endif
