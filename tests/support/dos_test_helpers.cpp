#include "support/dos_test_helpers.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/dos_services.h"

namespace zel {
namespace testing {

void ShrinkMemoryForChild() {
  DosRegisters r{};
  r.ax = 0x4A00;
  r.es = ProgramSegmentPrefix();
  r.bx = static_cast<uint16_t>(HeapTop().segment - ProgramSegmentPrefix() + 1);
  CallDos(r);
  if ((r.flags & carryFlag) != 0) throw std::runtime_error("memory shrink refused");
}

void RestoreMemory() {
  DosRegisters r{};
  r.ax = 0x4A00;
  r.es = ProgramSegmentPrefix();
  r.bx = static_cast<uint16_t>(BlockEndAtStart() - ProgramSegmentPrefix());
  CallDos(r);
}

std::string HostWorkingDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "?";
}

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
