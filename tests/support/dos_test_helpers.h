// Small helpers for tests that talk to the DOS services directly.
#ifndef ZEL_TESTS_SUPPORT_DOS_TEST_HELPERS_H
#define ZEL_TESTS_SUPPORT_DOS_TEST_HELPERS_H

#include <time.h>

#include <string>

#include "common/bounded_string.h"

namespace zel {
namespace testing {

template <uint16_t Capacity>
std::string Text(const BoundedString<Capacity>& text) {
  return std::string(text.Text(), text.Length());
}

// A text of any capacity from the bytes of a std::string (zero bytes kept).
template <uint16_t Capacity = 79>
BoundedString<Capacity> Dos(const std::string& bytes) {
  BoundedString<Capacity> out;
  out.AppendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return out;
}

// Gives memory back as the launcher does before a child: a child can be
// loaded only after the driver's block was shrunk.
void ShrinkMemoryForChild();
// Grows the block back to where it ended at start-up.
void RestoreMemory();

// The host working directory.
std::string HostWorkingDirectory();
// True when the host working directory is the directory of this host path
// (on Windows, which names it by the test's drives, the same directory).
bool WorksIn(const std::string& hostPath);

// Sets TZ for the life of the object and makes the C library see it.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();

 private:
  bool hadValue_;
  std::string oldValue_;
};

}  // namespace testing
}  // namespace zel

#endif
