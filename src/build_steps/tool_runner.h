// Running a tool: the echo, the launch, and every failure turned into the
// end of the run.
#ifndef ZEL_BUILD_STEPS_TOOL_RUNNER_H
#define ZEL_BUILD_STEPS_TOOL_RUNNER_H

#include "common/bounded_string.h"

namespace zel {

// Returns only when the program ran and ended with status 0.
void RunTool(const LineText& program, const LineText& arguments);

}  // namespace zel

#endif
