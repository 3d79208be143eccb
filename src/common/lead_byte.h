// Double-byte (Shift-JIS) text: a lead byte and the byte after it form one
// character, and that second byte is never upper-cased or taken for a
// separator.
#ifndef ZEL_COMMON_LEAD_BYTE_H
#define ZEL_COMMON_LEAD_BYTE_H

#include <stdint.h>

namespace zel {

inline bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace zel

#endif
