// The processor that DOS programs run on: a 16-bit x86 in real mode with
// its registers and 1 MB of memory, run until the DOS of the machine stops
// it or a fault ends the run. Every interrupt the program raises (an INT
// instruction or a processor exception) goes to the sink given to Run; the
// processor's own interrupt table is never used, so that the DOS decides
// where each interrupt leads.
//
// One implementation stands behind it (unicorn_cpu.cpp, over the Unicorn
// library); the tests and the fuzz targets use one of their own.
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
  invalidOpcode,  // an instruction the processor does not know
  noMemory,       // code or data where no memory is (address: the linear address)
  romWrite,       // a write into read-only memory (address: the linear address)
  engineFailure,  // the implementation itself failed
};

struct RunResult {
  RunEnd end;
  uint32_t address;
};

class InterruptSink {
 public:
  virtual ~InterruptSink() = default;
  // An INT instruction (IP past it) or an exception (IP at the instruction
  // that raised it). The sink may change registers and memory and may call
  // Stop(); the run goes on at CS:IP as the sink leaves them.
  virtual void Interrupt(uint8_t number) = 0;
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
  // The 32-bit registers cleared, the flags as after a reset (interrupts
  // on), the processor's state (the x87 among it) as at power-on.
  virtual void Reset() = 0;

  // Runs from CS:IP. A HLT waits for an interrupt that never comes, so it
  // ends the wait at once and the run goes on after it.
  virtual RunResult Run(InterruptSink& sink) = 0;
  // Ends Run as soon as the current instruction is done. May be called
  // from a signal handler.
  virtual void Stop() = 0;
};

// The processor built into this driver, with its memory mapped; null with
// `error` set when it cannot be had (the library missing, say).
std::unique_ptr<Cpu> MakeCpu(std::string& error);

}  // namespace machine
}  // namespace zel

#endif
