// What the POSIX services of DOS programs share (program_files.cpp,
// program_entries.cpp): the hidden and system bits kept as Wine keeps them,
// and DOS stamps of host times.
#ifndef ZEL_PLATFORM_POSIX_PROGRAM_HOST_H
#define ZEL_PLATFORM_POSIX_PROGRAM_HOST_H

#include <stdint.h>
#include <time.h>

#include <string>

namespace zel {
namespace host {

// Sets the hidden and system bits of `attributes` in the extended attribute
// "user.DOSATTRIB" (removing it when both are clear); false when the host
// cannot keep them.
bool SetHiddenSystem(const std::string& hostPath, uint8_t attributes);

// The packed DOS date (high word) and time of a host time in local time,
// held to the first and last times DOS can stamp.
uint32_t StampOfHostTime(time_t seconds);

// True when the entry, links resolved, lies inside the drives.
bool ChangeableEntry(const std::string& hostPath);

}  // namespace host
}  // namespace zel

#endif
