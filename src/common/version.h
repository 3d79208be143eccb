// The driver's version, as its banner shows it. The build reads the
// project's version from this line too.
#ifndef ZEL_COMMON_VERSION_H
#define ZEL_COMMON_VERSION_H

namespace zel {

constexpr char versionText[] = "1.00";

}  // namespace zel

#endif
