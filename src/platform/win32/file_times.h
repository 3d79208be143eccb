// DOS stamps of Windows file times and back. A stamp is the local time of
// the file's moment, with the daylight saving of that date, as DOS and the
// POSIX backend give it.
#ifndef ZEL_PLATFORM_WIN32_FILE_TIMES_H
#define ZEL_PLATFORM_WIN32_FILE_TIMES_H

#include <stdint.h>
#include <windows.h>

namespace zel {
namespace host {

// The packed DOS date (high word) and time of a file time, held to the
// first and last times DOS can stamp.
uint32_t StampOfFileTime(const FILETIME& universal);

// The file time of a packed DOS date and time. Fields out of their range
// carry over as a calendar does (month 13 is January of the next year, day
// 0 the last day of the month before), as the C library's mktime takes
// them; false when Windows cannot place the time.
bool FileTimeOfStamp(uint32_t stamp, FILETIME& universal);

}  // namespace host
}  // namespace zel

#endif
