// An option set: items, each followed by exactly one blank, in a text of
// capacity 80. AddOption and RemoveOption (driver) are its only writers.
#ifndef ZEL_COMMON_OPTION_SET_H
#define ZEL_COMMON_OPTION_SET_H

#include "common/bounded_string.h"

namespace zel {

using OptionSet = BoundedString<80>;

}  // namespace zel

#endif
