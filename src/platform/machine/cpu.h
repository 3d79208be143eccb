// The processor that DOS programs run on: an 80286 in real mode with its
// registers and 1 MB of memory, run until the DOS of the machine stops it
// or a fault ends the run. Every interrupt the program raises (an INT
// instruction or a processor exception) goes to the sink given to Run; the
// processor's own interrupt table is never used, so that the DOS decides
// where each interrupt leads.
//
// One implementation stands behind it (processor/processor.h, an
// interpreter of our own); the tests of the DOS use one that runs no code
// (tests/machine/fake_cpu.h).
#ifndef ZEL_PLATFORM_MACHINE_CPU_H
#define ZEL_PLATFORM_MACHINE_CPU_H

#include <stdint.h>

#include <memory>
#include <string>

namespace zel {
namespace machine {

// The memory the host reaches: 1 MB. Real-mode addresses go up to 10FFEFh;
// those above 1 MB wrap to the bottom, as on a machine with the A20 line
// off, which is what packed programs of the time expect.
constexpr uint32_t memorySize = 0x100000;

enum class Register : uint8_t { ax, bx, cx, dx, si, di, bp, sp, cs, ds, es, ss, ip, flags };
constexpr int registerCount = 14;

// How a run ended.
enum class RunEnd : uint8_t {
  stopped,        // Stop() was called
  noMemory,       // code or data where no memory is (address: the linear address)
  romWrite,       // a write into read-only memory (address: the linear address)
  protectedMode,  // an instruction that would switch protected mode on (address: its linear address)
};

struct RunResult {
  RunEnd end;
  uint32_t address;
};

class InterruptSink {
 public:
  virtual ~InterruptSink() = default;
  // An INT instruction (INT n, INT 3, INTO; IP past it). The sink may
  // change registers and memory and may call Stop(); the run goes on at
  // CS:IP as the sink leaves them.
  virtual void Interrupt(uint8_t number) = 0;
  // An exception the processor raised (IP at the instruction that raised
  // it: a divide error, 5 for BOUND, 6 for an invalid opcode, 7 for a
  // coprocessor instruction the machine status word sends away, 13 for a
  // segment overrun), or the trap after an instruction with TF set (1, IP
  // past it). As an interrupt, unless the sink tells them apart.
  virtual void Exception(uint8_t number) { Interrupt(number); }
};

class Cpu {
 public:
  virtual ~Cpu() = default;

  // memorySize bytes; what the host writes must be announced with
  // MemoryWritten before the processor runs again.
  virtual uint8_t* Memory() = 0;
  virtual void MemoryWritten(uint32_t begin, uint32_t end) = 0;

  virtual uint16_t Get(Register which) const = 0;
  // Writing a segment register sets its base as real mode does.
  virtual void Set(Register which, uint16_t value) = 0;
  // The registers cleared, the flags as after a reset (interrupts on), the
  // processor's state (the machine status word, the descriptor table
  // registers) as at power-on: real mode, nothing of an earlier program.
  virtual void Reset() = 0;

  // Runs from CS:IP. A HLT waits for an interrupt that never comes, so it
  // ends the wait at once and the run goes on after it.
  virtual RunResult Run(InterruptSink& sink) = 0;
  // Ends Run as soon as the current instruction is done. May be called
  // from a signal handler.
  virtual void Stop() = 0;
  // The instructions run since counting was turned on (counting costs a
  // little on every instruction, so it is off unless asked for: the
  // benchmark asks).
  virtual void CountInstructions(bool) {}
  virtual uint64_t InstructionsRun() const { return 0; }
};

// The machine's processor with its memory; null with `error` set when it
// cannot be had (no memory for it).
std::unique_ptr<Cpu> MakeCpu(std::string& error);

}  // namespace machine
}  // namespace zel

#endif
