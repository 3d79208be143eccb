// The usage text the driver shows when it is given nothing to build.
#ifndef ZEL_DRIVER_USAGE_H
#define ZEL_DRIVER_USAGE_H

namespace zel {

// Prints the banner and the usage text and ends with status 10000.
[[noreturn]] void ShowUsage();

}  // namespace zel

#endif
