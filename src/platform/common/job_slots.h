// ZEL_JOBS: how many tools a host runs at once.
#ifndef ZEL_PLATFORM_COMMON_JOB_SLOTS_H
#define ZEL_PLATFORM_COMMON_JOB_SLOTS_H

#include <stdint.h>

#include <string>

namespace zel {
namespace host {

constexpr unsigned mostJobSlots = 65535;

// The slots that ZEL_JOBS asks for: `value` is its value (null when it is
// not set; an empty one counts as not set, and then it is `processors`,
// the processors the process may use). False, with `error` saying why,
// for anything but a whole number from 1 to mostJobSlots.
bool JobSlotsFrom(const char* value, unsigned processors, uint16_t& slots, std::string& error);

// The slots of the run, which JobSlots gives: set once at start (1 until
// then, as for a run that never read ZEL_JOBS).
void SetJobSlots(uint16_t slots);

}  // namespace host
}  // namespace zel

#endif
