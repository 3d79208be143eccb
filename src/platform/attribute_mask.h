// How DOS's find-first weighs an entry's attributes against the mask it was
// given, for every backend.
#ifndef ZEL_PLATFORM_ATTRIBUTE_MASK_H
#define ZEL_PLATFORM_ATTRIBUTE_MASK_H

#include <stdint.h>

#include "platform/dos_services.h"

namespace zel {

// DOS matches an entry when each of its hidden, system, directory and
// volume-label bits is asked for in the mask; read-only and archive never
// keep an entry out.
inline bool MaskAdmits(uint8_t entryAttributes, uint8_t mask) {
  uint8_t special = entryAttributes & (attrHidden | attrSystem | attrDirectory | attrVolumeLabel);
  return (special & ~mask) == 0;
}

}  // namespace zel

#endif
