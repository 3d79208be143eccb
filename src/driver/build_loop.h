// The build of every recorded source, then the link.
#ifndef ZEL_DRIVER_BUILD_LOOP_H
#define ZEL_DRIVER_BUILD_LOOP_H

namespace zel {

// With no source recorded, shows the usage text. Otherwise builds every
// entry of the table, also those added while building, then links when the
// link is still wanted.
void BuildAll();

}  // namespace zel

#endif
