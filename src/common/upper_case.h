// Upper case as DOS and the driver make it: "a" to "z" become "A" to "Z",
// a lead byte and the byte after it stay as they are, all else stays.
#ifndef ZEL_COMMON_UPPER_CASE_H
#define ZEL_COMMON_UPPER_CASE_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/lead_byte.h"

namespace zel {

template <uint16_t Capacity>
void UpperCaseInPlace(BoundedString<Capacity>& text) {
  for (uint16_t i = 1; i <= text.Length(); ++i) {
    uint8_t byte = text.At(i);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      text.SetAt(i, static_cast<uint8_t>(byte - 'a' + 'A'));
    }
  }
}

}  // namespace zel

#endif
