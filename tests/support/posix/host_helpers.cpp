// The host side of the test helpers on a POSIX host.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "support/dos_test_helpers.h"

namespace zel {
namespace testing {

std::string HostWorkingDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "?";
}

bool WorksIn(const std::string& hostPath) { return HostWorkingDirectory() == hostPath; }

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* old = getenv("TZ");
  hadValue_ = old != nullptr;
  if (hadValue_) oldValue_ = old;
  setenv("TZ", zone, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadValue_) {
    setenv("TZ", oldValue_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace testing
}  // namespace zel
