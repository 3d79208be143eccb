// What a tool that ran beside others wrote, shown in its turn.
#ifndef ZEL_PLATFORM_COMMON_JOB_OUTPUT_H
#define ZEL_PLATFORM_COMMON_JOB_OUTPUT_H

#include <string>

namespace zel {
namespace host {

// Its standard output goes through the driver's standard output, after
// the driver's own lines (a failure to write it ends the run as any
// failure of the console does); its standard error to standard error.
void ShowCollectedOutput(const std::string& output, const std::string& errors);

}  // namespace host
}  // namespace zel

#endif
