// A processor for tests and fuzz targets of the machine's DOS: registers
// and memory only. It runs no code: a test sets the registers of a call and
// hands the interrupt to the DOS itself.
#ifndef ZEL_TESTS_MACHINE_FAKE_CPU_H
#define ZEL_TESTS_MACHINE_FAKE_CPU_H

#include <vector>

#include "platform/machine/cpu.h"

namespace zel {
namespace machine {

class FakeCpu : public Cpu {
 public:
  FakeCpu() : memory_(memorySize, 0) {}
  uint8_t* Memory() override { return memory_.data(); }
  void MemoryWritten(uint32_t, uint32_t) override {}
  uint16_t Get(Register which) const override { return registers_[static_cast<int>(which)]; }
  void Set(Register which, uint16_t value) override { registers_[static_cast<int>(which)] = value; }
  void Reset() override {
    for (uint16_t& value : registers_) value = 0;
    registers_[static_cast<int>(Register::flags)] = 0x0202;
  }
  RunResult Run(InterruptSink&) override { return RunResult{RunEnd::stopped, 0}; }
  void Stop() override { stops_++; }

  int Stops() const { return stops_; }
  bool Carry() const { return (Get(Register::flags) & 1) != 0; }

 private:
  std::vector<uint8_t> memory_;
  uint16_t registers_[registerCount] = {};
  int stops_ = 0;
};

}  // namespace machine
}  // namespace zel

#endif
