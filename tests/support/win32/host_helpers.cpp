// The host side of the test helpers under Windows.
#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include "support/dos_test_helpers.h"

namespace zel {
namespace testing {

std::string HostWorkingDirectory() {
  char buffer[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : "?";
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* old = getenv("TZ");
  hadValue_ = old != nullptr;
  if (hadValue_) oldValue_ = old;
  setenv("TZ", zone, 1);
  _tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadValue_) {
    setenv("TZ", oldValue_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  _tzset();
}

}  // namespace testing
}  // namespace zel
