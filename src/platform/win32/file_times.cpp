#include "platform/win32/file_times.h"

#include "platform/common/dos_stamps.h"

namespace zel {
namespace host {

namespace {

constexpr int64_t ticksPerSecond = 10000000;  // file times count 100 ns from 1601

// Days from 1601-01-01 to the first of a month of the proleptic Gregorian
// calendar; `month` from 0 may lie outside 0 to 11 and carries into the
// year.
int64_t DaysToMonth(int64_t year, int64_t month) {
  year += month >= 0 ? month / 12 : -((11 - month) / 12);
  month = ((month % 12) + 12) % 12;
  int64_t y = year - 1601;
  int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days + before[month] + (leap && month > 1 ? 1 : 0);
}

FILETIME FileTimeOfTicks(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

}  // namespace

uint32_t StampOfFileTime(const FILETIME& universal) {
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&universal, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    // Only a time too far out for Windows' calendar fails: past the last.
    return lastDosStamp;
  }
  return DosStampOf(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
}

bool FileTimeOfStamp(uint32_t stamp, FILETIME& universal) {
  uint16_t date = static_cast<uint16_t>(stamp >> 16);
  uint16_t time = static_cast<uint16_t>(stamp);
  int64_t days = DaysToMonth(1980 + (date >> 9), ((date >> 5) & 15) - 1) + (date & 31) - 1;
  int64_t seconds = days * 86400 + (time >> 11) * 3600 + ((time >> 5) & 63) * 60 + (time & 31) * 2;
  if (seconds < 0) return false;
  // The local time, now within its fields, then the moment it names.
  SYSTEMTIME local;
  SYSTEMTIME utc;
  FILETIME localTime = FileTimeOfTicks(static_cast<uint64_t>(seconds) * ticksPerSecond);
  return FileTimeToSystemTime(&localTime, &local) && TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) &&
         SystemTimeToFileTime(&utc, &universal);
}

}  // namespace host
}  // namespace zel
