// Adding and removing the items of an option set.
//
// Items are compared whole: an occurrence counts only where it starts the
// set or follows the blank that ends the item before it. A plain text search
// would take B.LIB for present after QB.LIB (and the run argument X after
// AX), so the item the user named would be lost. The item carries its own
// closing blank, so /A is still told apart from /AH.
#include "driver/option_sets.h"

namespace zel {

namespace {

// Position of the first whole occurrence of the item in the set, or 0.
uint16_t FindWholeItem(const OptionSet& set, const LineText& item) {
  uint16_t position = set.Find(item);
  while (position != 0 && position > 1 && set.At(position - 1) != ' ') {
    position = set.Find(item, static_cast<uint16_t>(position + 1));
  }
  return position;
}

}  // namespace

void AddOption(OptionSet& set, const LineText& item) {
  if (FindWholeItem(set, item) != 0) return;
  set.Append(item);
}

void RemoveOption(OptionSet& set, const LineText& item) {
  uint16_t position = FindWholeItem(set, item);
  if (position != 0) set.Delete(position, item.Length());
}

}  // namespace zel
