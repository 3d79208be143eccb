// What a conversion found out about a name, kept for the rest of it: a
// listing names the same few files again and again, and no file moves while
// it is converted. A fixed number of names; when all slots are taken, the
// next in turn is replaced.
#ifndef ZEL_REPORT_NAME_MEMO_H
#define ZEL_REPORT_NAME_MEMO_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

template <typename Value>
struct NameMemo {
  static constexpr uint8_t slots = 6;  // the main source and five include levels
  NameText names[slots];
  Value values[slots];
  uint8_t held = 0;
  uint8_t next = 0;

  void Forget() {
    held = 0;
    next = 0;
  }
  const Value* Find(const NameText& name) const {
    for (uint8_t i = 0; i < held; ++i) {
      if (names[i].Equals(name)) return &values[i];
    }
    return nullptr;
  }
  const Value& Keep(const NameText& name, const Value& value) {
    uint8_t slot = next;
    if (held < slots) {
      slot = held++;
    } else {
      next = static_cast<uint8_t>((next + 1) % slots);
    }
    names[slot] = name;
    values[slot] = value;
    return values[slot];
  }
};

}  // namespace zel

#endif
