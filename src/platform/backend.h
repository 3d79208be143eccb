// What the host-independent DOS path code needs from a backend: the current
// drive and each drive's current directory.
#ifndef ZEL_PLATFORM_BACKEND_H
#define ZEL_PLATFORM_BACKEND_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// The current drive as an upper-case letter.
uint8_t CurrentDriveLetter();

// The current directory of a drive, from its root: "\" or "\WORK\SUB".
DosName DriveDirectory(uint8_t driveLetter);

}  // namespace zel

#endif
