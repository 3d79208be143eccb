// DOS file stamps from a host's calendar time, for the backends of every
// host.
#ifndef ZEL_PLATFORM_COMMON_DOS_STAMPS_H
#define ZEL_PLATFORM_COMMON_DOS_STAMPS_H

#include <stdint.h>

namespace zel {
namespace host {

// The first and the last time DOS can stamp: 1980-01-01 00:00:00 and
// 2107-12-31 23:59:58.
constexpr uint32_t firstDosStamp = uint32_t{1 << 5 | 1} << 16;
constexpr uint32_t lastDosStamp = uint32_t{127 << 9 | 12 << 5 | 31} << 16 | (23 << 11 | 59 << 5 | 58 / 2);

// The packed DOS date and time of a local time (month and day from 1). A
// time before 1980 gives the first stamp and one after 2107 the last, so
// that a file of such a date still compares with the others the way its
// time does: a source edited "in 2200" is newer than every object.
uint32_t DosStampOf(int year, int month, int day, int hour, int minute, int second);

}  // namespace host
}  // namespace zel

#endif
