// The machine's processor: an 80286 in real mode, interpreted. The DOS of
// the machine knows it only as a Cpu (cpu.h); the tests of the processor
// itself (the recorded test vectors, the fuzz target) also use what this
// class adds: another memory plan (16 MB with the A20 line on), a run that
// ends at HLT, one instruction at a time, a bounded run.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_PROCESSOR_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_PROCESSOR_H

#include <stdint.h>

#include <vector>

#include "platform/machine/cpu.h"
#include "platform/machine/processor/core.h"

namespace zel {
namespace machine {

// The DOS machine's memory: 1 MB wrapping at its end (the A20 line off),
// RAM up to the adapters' area at C0000h (no memory answers there; it
// reads as FFh), the ROM from F0000h.
processor::MemoryPlan MachinePlan();
// 16 MB of RAM, no wrap below it: the whole reach of an 80286 with the A20
// line on.
processor::MemoryPlan FullPlan();
// 1 MB of RAM that wraps, as an 8086 has it.
processor::MemoryPlan EightySixPlan();

class Processor : public Cpu {
 public:
  explicit Processor(const processor::MemoryPlan& plan);

  uint8_t* Memory() override { return memory_.data(); }
  void MemoryWritten(uint32_t, uint32_t) override {}  // nothing is kept of code between instructions
  uint16_t Get(Register which) const override;
  void Set(Register which, uint16_t value) override;
  void Reset() override;
  RunResult Run(InterruptSink& sink) override;
  void Stop() override {
    core_.stopRequested = 1;
    processor::RequestAttention(core_);
  }
  void CountInstructions(bool on) override { counting_ = on; }
  uint64_t InstructionsRun() const override { return core_.instructions; }

  uint32_t MemoryBytes() const { return static_cast<uint32_t>(memory_.size()); }
  // A general register whole (EAX for Register::ax), as the 386's
  // instructions see it.
  uint32_t Get32(Register which) const;
  void Set32(Register which, uint32_t value);
  // The 386's real-mode instructions as well (the machine's processor), or
  // the 80286 alone, which refuses them as invalid opcodes.
  void EnableExtensions(bool on) { core_.extended = on; }
  // HLT ends Run (with IP past it) instead of waiting.
  void EndRunsAtHalt(bool on) { core_.haltEnds = on; }
  // Runs at most `limit` instructions (counted whether or not counting is
  // on); stopped when they are used up.
  RunResult RunAtMost(InterruptSink& sink, uint64_t limit);
  // One instruction (with its prefixes), or the delivery of the exception
  // it raised.
  RunResult StepOne(InterruptSink& sink);

 protected:
  // For a processor that runs the same core another way (the benchmark of
  // the ways of dispatching): the core, made ready for a run.
  processor::Core& ReadyToRun(InterruptSink& sink);

 private:
  std::vector<uint8_t> memory_;
  processor::Core core_;
  bool counting_ = false;
};

}  // namespace machine
}  // namespace zel

#endif
