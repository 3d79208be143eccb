// One recorded file of the source table: its full path split in three.
#ifndef ZEL_COMMON_SOURCE_ENTRY_H
#define ZEL_COMMON_SOURCE_ENTRY_H

#include "common/bounded_string.h"

namespace zel {

struct SourceEntry {
  DirectoryPart directoryPart;  // drive and directory, ending with a backslash
  NamePart namePart;            // the name without extension
  ExtensionPart extensionPart;  // the extension with its dot, or empty
};

inline bool SameEntry(const SourceEntry& a, const SourceEntry& b) {
  return a.directoryPart == b.directoryPart && a.namePart == b.namePart &&
         a.extensionPart == b.extensionPart;
}

}  // namespace zel

#endif
