// Adding and removing the items of an option set.
#ifndef ZEL_DRIVER_OPTION_SETS_H
#define ZEL_DRIVER_OPTION_SETS_H

#include "common/bounded_string.h"
#include "common/option_set.h"

namespace zel {

// Appends the item (an option followed by its blank) unless it is present.
void AddOption(OptionSet& set, const LineText& item);

// Deletes the item from the set, if it is there.
void RemoveOption(OptionSet& set, const LineText& item);

}  // namespace zel

#endif
