// The date test of a BASIC source with the files it includes: the object
// is out of date when it is not newer than the source or than any file the
// source includes, found as the compiler finds it and followed as deep as
// the error report follows includes.
#ifndef ZEL_BUILD_STEPS_INCLUDE_DEPENDENCIES_H
#define ZEL_BUILD_STEPS_INCLUDE_DEPENDENCIES_H

#include "common/bounded_string.h"
#include "platform/text_file.h"

namespace zel {

// True when the object must be built again: it is missing, or not newer
// than the source, or not newer than a file that the source includes
// directly or through other includes, five deep. An include whose file
// cannot be found or opened, or one nested deeper than five, also makes it
// out of date (the compiler will report it). False when the source itself
// cannot be opened. Runs in the source's directory. The files are read one
// at a time through `file`, a closed record the caller keeps (out of the
// stack, which DOS keeps small).
bool BasicObjectIsOutOfDate(const DosName& objectName, const DosName& sourceName, TextFile& file);

// Forgets what earlier date tests learned about include files; done at the
// start of every run.
void ForgetIncludeScans();

}  // namespace zel

#endif
