// The $USES and $OPTION metacommands in the leading lines of a BASIC source.
#ifndef ZEL_BUILD_STEPS_METACOMMAND_SCAN_H
#define ZEL_BUILD_STEPS_METACOMMAND_SCAN_H

#include "common/bounded_string.h"

namespace zel {

void ScanMetacommands(const NameText& fileName);

}  // namespace zel

#endif
