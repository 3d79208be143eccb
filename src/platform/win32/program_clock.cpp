// The clock of DOS programs on Windows: local time.
#include <windows.h>

#include "platform/program_services.h"

namespace zel {

DosClock LocalClock() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DosClock clock;
  clock.year = now.wYear;
  clock.month = static_cast<uint8_t>(now.wMonth);
  clock.day = static_cast<uint8_t>(now.wDay);
  clock.weekday = static_cast<uint8_t>(now.wDayOfWeek);  // 0 Sunday, as DOS counts
  clock.hour = static_cast<uint8_t>(now.wHour);
  clock.minute = static_cast<uint8_t>(now.wMinute);
  clock.second = static_cast<uint8_t>(now.wSecond);
  clock.hundredths = static_cast<uint8_t>(now.wMilliseconds / 10);
  return clock;
}

}  // namespace zel
