#include "platform/common/scratch_name.h"

namespace zel {
namespace host {

std::string NextScratchName(unsigned long seed) {
  static const char letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static unsigned long serial = 0;
  unsigned long value = seed * 2654435761UL + ++serial * 40503UL;
  std::string name = "ZJ";
  for (int i = 0; i < 6; ++i) {
    name += letters[value % 36];
    value /= 36;
  }
  return name;
}

}  // namespace host
}  // namespace zel
