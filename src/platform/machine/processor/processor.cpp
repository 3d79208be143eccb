#include "platform/machine/processor/processor.h"

#include <string.h>

#include <memory>
#include <new>
#include <string>

#include "platform/machine/processor/dispatch.h"

namespace zel {
namespace machine {

using namespace processor;

namespace {

constexpr uint32_t adapterStart = 0xC0000;
constexpr uint32_t romStart = 0xF0000;

// Where the Register names of cpu.h stand in the core: a general
// register (its low 16 bits), a segment register, IP or FLAGS.
int GeneralOf(Register which) {
  switch (which) {
    case Register::ax: return AX;
    case Register::bx: return BX;
    case Register::cx: return CX;
    case Register::dx: return DX;
    case Register::si: return SI;
    case Register::di: return DI;
    case Register::bp: return BP;
    case Register::sp: return SP;
    default: return -1;
  }
}
int SegmentOf(Register which) {
  switch (which) {
    case Register::cs: return CS;
    case Register::ds: return DS;
    case Register::es: return ES;
    case Register::ss: return SS;
    default: return -1;
  }
}

}  // namespace

namespace processor {

void CheckStore(Core& c, uint32_t linear, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) {
    uint32_t at = (linear + i) & c.mask;
    if (at < c.writableEnd) continue;
    RunEnd end = at >= c.romStart ? RunEnd::romWrite : RunEnd::noMemory;
    throw RunEnded{RunResult{end, at}};
  }
}

void RaiseFault(uint8_t number) { throw ProcessorFault{number}; }

void SetFlagsWord(Core& c, uint16_t value) {
  c.flags.SetWord(value);
  if (value & trapFlag) {
    c.attention = true;
    RequestAttention(c);
  }
}

void SoftwareInterrupt(Core& c, uint8_t number) { c.sink->Interrupt(number); }

}  // namespace processor

MemoryPlan MachinePlan() { return MemoryPlan{memorySize, adapterStart, romStart, adapterStart, romStart}; }
MemoryPlan FullPlan() { return MemoryPlan{0x1000000, 0x1000000, 0x1000000, 0, 0}; }
MemoryPlan EightySixPlan() { return MemoryPlan{memorySize, memorySize, memorySize, 0, 0}; }

Processor::Processor(const MemoryPlan& plan) : memory_(plan.size, 0) {
  core_.plan = plan;
  core_.memory = memory_.data();
  core_.mask = plan.size - 1;
  core_.writableEnd = plan.writableEnd;
  core_.romStart = plan.romStart;
  // No adapter answers in the area between RAM and the ROM: it reads as
  // FFh (and as code, FFh FFh is an invalid opcode).
  if (plan.noCodeEnd > plan.noCodeStart) {
    memset(memory_.data() + plan.noCodeStart, 0xFF, plan.noCodeEnd - plan.noCodeStart);
  }
  Reset();
}

uint16_t Processor::Get(Register which) const {
  if (which == Register::flags) return core_.flags.Word();
  if (which == Register::ip) return core_.ip;
  int segment = SegmentOf(which);
  if (segment >= 0) return core_.s[segment];
  return Word(core_, static_cast<uint8_t>(GeneralOf(which)));
}

void Processor::Set(Register which, uint16_t value) {
  if (which == Register::flags) {
    SetFlagsWord(core_, value);
    return;
  }
  if (which == Register::ip) {
    core_.ip = value;
    return;
  }
  int segment = SegmentOf(which);
  if (segment >= 0) {
    SetSegment(core_, static_cast<uint8_t>(segment), value);
    return;
  }
  SetWord(core_, static_cast<uint8_t>(GeneralOf(which)), value);
}

uint32_t Processor::Get32(Register which) const {
  int n = GeneralOf(which);
  return n < 0 ? Get(which) : Reg32(core_, static_cast<uint8_t>(n));
}

void Processor::Set32(Register which, uint32_t value) {
  int n = GeneralOf(which);
  if (n < 0) {
    Set(which, static_cast<uint16_t>(value));
  } else {
    SetReg32(core_, static_cast<uint8_t>(n), value);
  }
}

void Processor::Reset() {
  Core& c = core_;
  for (uint16_t& half : c.low) half = 0;
  for (uint16_t& half : c.high) half = 0;
  for (uint8_t n = ES; n <= GS; ++n) SetSegment(c, n, 0);
  c.ip = 0;
  c.flags.SetWord(interruptFlag);
  c.attention = false;
  ForgetPrefixes(c);
  c.msw = 0xFFF0;
  const uint8_t gdtr[6] = {0, 0, 0, 0, 0, 0xFF};
  const uint8_t idtr[6] = {0xFF, 0x03, 0, 0, 0, 0xFF};
  memcpy(c.gdtr, gdtr, sizeof gdtr);
  memcpy(c.idtr, idtr, sizeof idtr);
}

Core& Processor::ReadyToRun(InterruptSink& sink) {
  core_.sink = &sink;
  core_.stopRequested = 0;
  // The run loop starts each instruction with no prefix noted, whatever
  // left the run before (AssumeNoPrefixes).
  ForgetPrefixes(core_);
  FollowCodeSegment(core_);
  return core_;
}

// The threaded loop where the compiler has it, else the switch: the two
// and a table of pointers are measured side by side in
// bench/dispatch_bench.cpp, where the threaded loop ran the real assembler
// fastest (and the switch came second).
RunResult Processor::Run(InterruptSink& sink) {
  Core& c = ReadyToRun(sink);
#if defined(ZEL_THREADED)
  return counting_ ? RunThreaded<true>(c) : RunThreaded<false>(c);
#else
  return counting_ ? RunLoop<BySwitch, true>(c) : RunLoop<BySwitch, false>(c);
#endif
}

RunResult Processor::RunAtMost(InterruptSink& sink, uint64_t limit) {
  // One instruction at a time, so that the bound holds whatever the code
  // does (a run loop would need a stop from outside).
  core_.sink = &sink;
  core_.stopRequested = 0;
  FollowCodeSegment(core_);
  for (uint64_t i = 0; i < limit; ++i) {
    RunResult result = StepOne(sink);
    if (result.end != RunEnd::stopped || core_.stopRequested) return result;
  }
  return RunResult{RunEnd::stopped, 0};
}

RunResult Processor::StepOne(InterruptSink& sink) {
  Core& c = core_;
  c.sink = &sink;
  RunResult result{RunEnd::stopped, 0};
  try {
    bool trap = c.flags.Trap();
    ExecuteOne(c);
    ++c.instructions;
    if (trap) c.sink->Exception(singleStep);
  } catch (const ProcessorFault& fault) {
    ++c.instructions;
    DeliverFault(c, fault.number, result);
  } catch (const RunEnded& ended) {
    return EndedAt(c, ended);
  }
  return result;
}

std::unique_ptr<Cpu> MakeCpu(std::string& error) {
  try {
    return std::unique_ptr<Cpu>(new Processor(MachinePlan()));
  } catch (const std::bad_alloc&) {
    error = "no memory for the DOS machine";
    return nullptr;
  }
}

}  // namespace machine
}  // namespace zel
