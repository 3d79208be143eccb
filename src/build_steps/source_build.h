// Bringing one entry of the source table up to date.
#ifndef ZEL_BUILD_STEPS_SOURCE_BUILD_H
#define ZEL_BUILD_STEPS_SOURCE_BUILD_H

#include "common/bounded_string.h"
#include "common/source_entry.h"

namespace zel {

void BuildSource(SourceEntry entry);

// The directory to enter for a directory part: without its closing
// backslash, but a drive's root ("D:\") with it, so that the root itself
// is entered.
DirectoryPart DirectoryToEnter(const DirectoryPart& directoryPart);

// True when the object must be built again.
bool IsOutOfDate(const DosName& objectName, const DosName& sourceName);

}  // namespace zel

#endif
