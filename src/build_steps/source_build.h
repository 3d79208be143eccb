// Bringing one entry of the source table up to date.
#ifndef ZEL_BUILD_STEPS_SOURCE_BUILD_H
#define ZEL_BUILD_STEPS_SOURCE_BUILD_H

#include "common/bounded_string.h"
#include "common/source_entry.h"

namespace zel {

void BuildSource(SourceEntry entry);

// True when the object must be built again.
bool IsOutOfDate(const DosName& objectName, const DosName& sourceName);

}  // namespace zel

#endif
