// The driver's test for a plain file, and the removal of files it made.
#ifndef ZEL_BUILD_STEPS_FILE_REMOVAL_H
#define ZEL_BUILD_STEPS_FILE_REMOVAL_H

#include "common/bounded_string.h"

namespace zel {

// True when an entry of that name exists that is no directory or volume label.
bool FileExists(const NameText& name);

// Removes the file when it exists; a failure is silent.
void DeleteIfExists(const NameText& name);

}  // namespace zel

#endif
