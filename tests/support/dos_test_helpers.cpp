#include "support/dos_test_helpers.h"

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

}  // namespace testing
}  // namespace zel
