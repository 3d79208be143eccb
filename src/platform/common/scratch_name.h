// The names of the scratch directories that tools beside one another get
// as TEMP and TMP.
#ifndef ZEL_PLATFORM_COMMON_SCRATCH_NAME_H
#define ZEL_PLATFORM_COMMON_SCRATCH_NAME_H

#include <string>

namespace zel {
namespace host {

// "ZJ" and six upper-case letters or digits, a name DOS can hold: a new
// one at every call, from a seed that differs from run to run (the
// process, the clock).
std::string NextScratchName(unsigned long seed);

}  // namespace host
}  // namespace zel

#endif
