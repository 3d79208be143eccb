// The processor's decoder and handlers on any bytes as code: the first 32
// bytes of the input set the registers (AX..DI, ES CS SS DS, IP, FLAGS,
// the machine status word's bits and whether the 386's instructions are
// there), the rest is the code at CS:IP, and the run goes on for at most
// a few thousand instructions, every interrupt and exception through the
// table at 0 (whose vectors lead back into the code). Whatever the bytes,
// there is no sanitizer finding, the run ends within its bound and in a
// way cpu.h names, and nothing is written where no RAM is: the adapters'
// area and the ROM hold what they held. The same run twice ends the same.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/machine/processor/processor.h"

using namespace zel;
using namespace zel::fuzz;
using namespace zel::machine;

namespace {

constexpr uint32_t codeSegment = 0x1000;
constexpr uint32_t limit = 4000;

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// Delivers interrupts as the processor's own table would: FLAGS, CS and
// IP pushed, IF and TF cleared, CS:IP from the vector.
class TableSink : public InterruptSink {
 public:
  explicit TableSink(Processor& cpu) : cpu_(cpu) {}
  void Interrupt(uint8_t number) override { Deliver(number); }
  void Exception(uint8_t number) override { Deliver(number); }
  int delivered = 0;

 private:
  void Deliver(uint8_t number) {
    ++delivered;
    uint8_t* memory = cpu_.Memory();
    uint16_t ss = cpu_.Get(Register::ss);
    uint16_t sp = cpu_.Get(Register::sp);
    const uint16_t frame[3] = {cpu_.Get(Register::ip), cpu_.Get(Register::cs), cpu_.Get(Register::flags)};
    for (int i = 2; i >= 0; --i) {
      sp = static_cast<uint16_t>(sp - 2);
      uint32_t at = (ss * 16u + sp) & (memorySize - 1);
      if (at < 0xC0000 && at + 1 < 0xC0000) {
        memory[at] = static_cast<uint8_t>(frame[i]);
        memory[at + 1] = static_cast<uint8_t>(frame[i] >> 8);
      }
    }
    cpu_.Set(Register::sp, sp);
    cpu_.Set(Register::flags, static_cast<uint16_t>(frame[2] & ~0x0300));
    cpu_.Set(Register::ip, Word(memory + number * 4u));
    cpu_.Set(Register::cs, Word(memory + number * 4u + 2));
  }
  Processor& cpu_;
};

struct Outcome {
  RunResult result;
  uint16_t registers[registerCount];
  uint64_t instructions;
};

Outcome RunOnce(Processor& cpu, const uint8_t* data, size_t size) {
  uint8_t* memory = cpu.Memory();
  memset(memory, 0, 0xC0000);
  // Every vector leads into the code, at an offset of its own.
  for (uint32_t n = 0; n < 256; ++n) {
    memory[n * 4] = static_cast<uint8_t>(n);
    memory[n * 4 + 2] = static_cast<uint8_t>(codeSegment);
    memory[n * 4 + 3] = static_cast<uint8_t>(codeSegment >> 8);
  }
  size_t code = size > 32 ? size - 32 : 0;
  if (code > 0x10000) code = 0x10000;
  memcpy(memory + codeSegment * 16, data + 32, code);
  cpu.Reset();
  const Register order[] = {Register::ax, Register::cx, Register::dx, Register::bx, Register::sp,
                            Register::bp, Register::si, Register::di, Register::es, Register::ss,
                            Register::ds, Register::flags};
  for (int i = 0; i < 12; ++i) cpu.Set(order[i], Word(data + 2 * i));
  cpu.Set(Register::cs, codeSegment);
  cpu.Set(Register::ip, static_cast<uint16_t>(Word(data + 24) & 0x00FF));
  cpu.EnableExtensions((data[26] & 1) != 0);
  cpu.EndRunsAtHalt((data[26] & 2) != 0);
  TableSink sink(cpu);
  uint64_t before = cpu.InstructionsRun();
  Outcome outcome;
  outcome.result = cpu.RunAtMost(sink, limit);
  for (int i = 0; i < registerCount; ++i) outcome.registers[i] = cpu.Get(static_cast<Register>(i));
  outcome.instructions = cpu.InstructionsRun() - before;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 32) return 0;
  static Processor cpu(MachinePlan());
  static std::vector<uint8_t> outside(cpu.Memory() + 0xC0000, cpu.Memory() + memorySize);
  std::string context = "code " + Shown(std::string(reinterpret_cast<const char*>(data) + 32,
                                                     size - 32 < 48 ? size - 32 : 48));

  Outcome first = RunOnce(cpu, data, size);
  Check(first.instructions <= limit, "more instructions than the bound", context);
  switch (first.result.end) {
    case RunEnd::stopped: case RunEnd::protectedMode: break;
    case RunEnd::romWrite:
      Check(first.result.address >= 0xF0000 && first.result.address < memorySize, "a ROM write outside the ROM",
            context + " at " + std::to_string(first.result.address));
      break;
    case RunEnd::noMemory:
      Check(first.result.address >= 0xC0000, "no memory reported below the adapters' area",
            context + " at " + std::to_string(first.result.address));
      break;
    default: Finding("a run end cpu.h does not name", context);
  }
  Check(memcmp(cpu.Memory() + 0xC0000, outside.data(), outside.size()) == 0,
        "a store reached the adapters' area or the ROM", context);

  Outcome second = RunOnce(cpu, data, size);
  Check(second.result.end == first.result.end && second.result.address == first.result.address &&
            memcmp(second.registers, first.registers, sizeof first.registers) == 0 &&
            second.instructions == first.instructions,
        "the same code ran two ways", context);
  return 0;
}
