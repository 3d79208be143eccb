// In the unit tests the process end is an exception carrying the halt code,
// so that a test can look at what happened before it.
#ifndef ZEL_TESTS_SUPPORT_PROGRAM_END_H
#define ZEL_TESTS_SUPPORT_PROGRAM_END_H

#include <stdint.h>

namespace zel {
namespace testing {

struct ProgramEnded {
  uint16_t haltCode;
};

}  // namespace testing
}  // namespace zel

#endif
