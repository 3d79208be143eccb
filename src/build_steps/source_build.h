// Bringing one entry of the source table up to date.
#ifndef ZEL_BUILD_STEPS_SOURCE_BUILD_H
#define ZEL_BUILD_STEPS_SOURCE_BUILD_H

#include "common/bounded_string.h"
#include "common/source_entry.h"

namespace zel {

// Makes the entry's directory current and, while no program is named yet,
// names the program after the entry.
void EnterSource(const SourceEntry& entry);

// Compiles or assembles the entry when it is out of date, in its directory
// (made current by EnterSource, and the metacommands of a BASIC source
// scanned there), then returns to the start directory. An object file is
// left as it is; any other extension ends the run with "Bad filename : ".
void BuildSource(const SourceEntry& entry);

// The directory to enter for a directory part: without its closing
// backslash, but a drive's root ("D:\") with it, so that the root itself
// is entered.
DirectoryPart DirectoryToEnter(const DirectoryPart& directoryPart);

// True when the object must be built again.
bool IsOutOfDate(const DosName& objectName, const DosName& sourceName);

}  // namespace zel

#endif
