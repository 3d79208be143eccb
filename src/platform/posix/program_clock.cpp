// The clock of DOS programs on a POSIX host: local time.
#include <sys/time.h>
#include <time.h>

#include "platform/program_services.h"

namespace zel {

DosClock LocalClock() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  time_t seconds = now.tv_sec;
  struct tm local = {};
  localtime_r(&seconds, &local);
  DosClock clock;
  clock.year = static_cast<uint16_t>(local.tm_year + 1900);
  clock.month = static_cast<uint8_t>(local.tm_mon + 1);
  clock.day = static_cast<uint8_t>(local.tm_mday);
  clock.weekday = static_cast<uint8_t>(local.tm_wday);
  clock.hour = static_cast<uint8_t>(local.tm_hour);
  clock.minute = static_cast<uint8_t>(local.tm_min);
  clock.second = static_cast<uint8_t>(local.tm_sec);
  clock.hundredths = static_cast<uint8_t>(now.tv_usec / 10000);
  return clock;
}

}  // namespace zel
