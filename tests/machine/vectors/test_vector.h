// One recorded test of a processor (the format of ../shared/cpu-tests):
// the registers and memory before one instruction and after it, and what
// runs it on the machine's processor and compares.
#ifndef ZEL_TESTS_MACHINE_VECTORS_TEST_VECTOR_H
#define ZEL_TESTS_MACHINE_VECTORS_TEST_VECTOR_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "machine/vectors/json.h"
#include "platform/machine/cpu.h"
#include "platform/machine/processor/processor.h"

namespace zel {
namespace vectors {

using Ram = std::vector<std::pair<uint32_t, uint8_t>>;

struct TestVector {
  std::string name;
  std::vector<uint8_t> bytes;
  uint16_t initial[machine::registerCount] = {};
  Ram initialRam;
  uint16_t final[machine::registerCount] = {};
  bool named[machine::registerCount] = {};  // the registers final names (changed ones)
  Ram finalRam;
  int exception = -1;  // the exception the recording says was raised, if any
};

bool ReadVector(const Json& json, TestVector& vector, std::string& error);

// Which processor recorded the vectors, and so how they run: an 8086 runs
// one instruction in 1 MB that wraps; an 80286 runs the instruction and
// the HLT after it in 16 MB.
enum class Recorded { i8086, i80286 };

// What one run of a vector did, for the rules of what may differ.
struct RunRecord {
  std::vector<uint8_t> exceptions;  // raised by the processor
  std::vector<uint8_t> interrupts;  // INT instructions
  uint16_t registers[machine::registerCount] = {};
};

struct Outcome {
  enum Kind { passed, failed } kind = passed;
  std::string difference;  // for a failure: what differed, first of all
};

// Runs vectors on the processor, which it keeps from one to the next (its
// memory cleared where a vector could have written).
class VectorRunner : public machine::InterruptSink {
 public:
  VectorRunner(Recorded recorded, bool extensions);

  // Runs one vector; `flagsMask` keeps the flags that are to be compared
  // (the others are left undefined by the processor that recorded it),
  // in FLAGS and, for an 80286's vector, in the FLAGS its exception pushed.
  Outcome Run(const TestVector& vector, uint16_t flagsMask, RunRecord& record);

  void Interrupt(uint8_t number) override;
  void Exception(uint8_t number) override;

 private:
  void Deliver(uint8_t number);
  uint32_t Wrap(uint32_t linear) const { return linear & (processor_.MemoryBytes() - 1); }
  bool CheckMemory(const TestVector& vector, const RunRecord& record, uint16_t flagsMask, std::string& difference);

  Recorded recorded_;
  machine::Processor processor_;
  RunRecord* record_ = nullptr;
};

}  // namespace vectors
}  // namespace zel

#endif
