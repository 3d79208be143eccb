// Whether a plain file of a name exists, asked without disturbing
// lastDosError: the searches and comparisons that ask it report nothing.
#ifndef ZEL_PLATFORM_FILE_PROBE_H
#define ZEL_PLATFORM_FILE_PROBE_H

#include "common/bounded_string.h"

namespace zel {

// True when an entry of the name exists that is neither a directory nor a
// volume label; lastDosError is left as the caller had it.
bool IsPlainFile(const DosName& name);

}  // namespace zel

#endif
