// The arguments a BASIC source carries in its leading lines ($USES and
// $OPTION), read by the build step's metacommand scan and scanned here as
// argument lines, in the source's own directory.
#ifndef ZEL_DRIVER_SOURCE_METACOMMANDS_H
#define ZEL_DRIVER_SOURCE_METACOMMANDS_H

#include "common/bounded_string.h"

namespace zel {

void ScanMetacommands(const NameText& fileName);

}  // namespace zel

#endif
