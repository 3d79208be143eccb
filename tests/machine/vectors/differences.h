// Where an 80286 and an 8086 differ, so that an 8086's vector says nothing
// of the 80286: the vectors that are not run on the machine's processor,
// and those whose outcome on it shows such a difference. Each with the
// reason, for the list the runner prints.
#ifndef ZEL_TESTS_MACHINE_VECTORS_DIFFERENCES_H
#define ZEL_TESTS_MACHINE_VECTORS_DIFFERENCES_H

#include <string>

#include "machine/vectors/test_vector.h"

namespace zel {
namespace vectors {

// What the 8086's metadata says of an opcode (a file's name without
// .json.gz: "F6.6" is F6h with reg field 6).
struct OpcodeNotes {
  std::string status;      // normal, alias, undocumented, undefined, fpu, prefix
  uint16_t flagsMask = 0xFFFF;  // the flags the 8086 defines
};

// Where the opcode stands in the vector's bytes, after its prefixes.
size_t OpcodeOffset(const TestVector& vector);

// Before the run: why an 8086 vector is not to be run, or "".
std::string ReasonNotToRun(const std::string& form, const OpcodeNotes& notes, const TestVector& vector);
// After a run whose result differs: why the difference is one between the
// two processors, or "" when it is a failure.
std::string ReasonItDiffers(const std::string& form, const TestVector& vector, const RunRecord& record);

}  // namespace vectors
}  // namespace zel

#endif
