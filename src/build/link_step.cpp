// PLACEHOLDER: the build-steps work replaces this with the real link step
// (the response file ZEL.$$$ and LINK). It links nothing.
#include "build/link_step.h"

namespace zel {

void LinkProgram() {}

}  // namespace zel
