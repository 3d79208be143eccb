// Linking every object through the response file ZEL.$$$.
#ifndef ZEL_BUILD_STEPS_LINK_STEP_H
#define ZEL_BUILD_STEPS_LINK_STEP_H

namespace zel {

void LinkProgram();

}  // namespace zel

#endif
