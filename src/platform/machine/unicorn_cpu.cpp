// The processor over the Unicorn library (Debian's libunicorn-dev), in
// 16-bit mode. The library's archive is linked into the program: zel is a
// static program, which starts without binding anything, so a run that
// starts no DOS program pays nothing for the processor (a shared 19 MB
// library would cost some 10 ms of binding at every start).
//
// Memory: the host's 1 MB buffer is mapped at 0 (conventional memory and
// the video areas writable, the adapter area C0000h-EFFFFh readable only,
// the ROM F0000h-FFFFFh readable and executable) and its first 64 KB once
// more at 100000h, so that addresses past 1 MB wrap as with the A20 line
// off.
#include <string.h>
#include <unicorn/unicorn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/machine/cpu.h"

namespace zel {
namespace machine {

namespace {

constexpr int registerIds[registerCount] = {
    UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
    UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP, UC_X86_REG_CS, UC_X86_REG_DS,
    UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_IP, UC_X86_REG_FLAGS,
};

constexpr uint32_t adapterStart = 0xC0000;
constexpr uint32_t romStart = 0xF0000;

class UnicornCpu : public Cpu {
 public:
  ~UnicornCpu() override {
    if (engine_ != nullptr) uc_close(engine_);
    std::free(memory_);
  }

  bool Open(std::string& error) {
    memory_ = static_cast<uint8_t*>(std::aligned_alloc(4096, memorySize));
    if (memory_ == nullptr) {
      error = "no memory for the DOS machine";
      return false;
    }
    memset(memory_, 0, memorySize);
    memset(memory_ + adapterStart, 0xFF, romStart - adapterStart);  // no adapter answers there
    uc_err failure = uc_open(UC_ARCH_X86, UC_MODE_16, &engine_);
    if (failure == UC_ERR_OK) failure = uc_mem_map_ptr(engine_, 0, adapterStart, UC_PROT_ALL, memory_);
    if (failure == UC_ERR_OK) {
      failure = uc_mem_map_ptr(engine_, adapterStart, romStart - adapterStart, UC_PROT_READ, memory_ + adapterStart);
    }
    if (failure == UC_ERR_OK) {
      failure = uc_mem_map_ptr(engine_, romStart, memorySize - romStart, UC_PROT_READ | UC_PROT_EXEC,
                                  memory_ + romStart);
    }
    if (failure == UC_ERR_OK) failure = uc_mem_map_ptr(engine_, memorySize, 0x10000, UC_PROT_ALL, memory_);
    uc_hook hook;
    if (failure == UC_ERR_OK) {
      failure = uc_hook_add(engine_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
    }
    if (failure == UC_ERR_OK) {
      failure = uc_hook_add(engine_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&OnBadMemory), this,
                                1, 0);
    }
    if (failure != UC_ERR_OK) {
      error = std::string("the DOS machine cannot start its processor: ") + uc_strerror(failure);
      return false;
    }
    uc_reg_read(engine_, UC_X86_REG_CR0, &resetCr0_);
    return true;
  }

  uint8_t* Memory() override { return memory_; }

  void MemoryWritten(uint32_t begin, uint32_t end) override {
    if (begin >= end) return;
    uc_ctl(engine_, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), static_cast<uint64_t>(begin),
                static_cast<uint64_t>(end));
    // The same bytes are reached above 1 MB.
    if (begin < 0x10000) {
      uc_ctl(engine_, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), static_cast<uint64_t>(begin) + memorySize,
                  static_cast<uint64_t>(end < 0x10000 ? end : 0x10000) + memorySize);
    }
  }

  uint16_t Get(Register which) const override {
    uint16_t value = 0;
    uc_reg_read(engine_, registerIds[static_cast<int>(which)], &value);
    return value;
  }

  void Set(Register which, uint16_t value) override {
    uc_reg_write(engine_, registerIds[static_cast<int>(which)], &value);
  }

  void Reset() override {
    const int wide[] = {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                        UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP, UC_X86_REG_ESP};
    uint32_t zero = 0;
    for (int id : wide) uc_reg_write(engine_, id, &zero);
    uint16_t selector = 0;
    for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS, UC_X86_REG_FS, UC_X86_REG_GS}) {
      uc_reg_write(engine_, id, &selector);
    }
    uint32_t flags = 0x0202;
    uc_reg_write(engine_, UC_X86_REG_EFLAGS, &flags);
    uc_reg_write(engine_, UC_X86_REG_CR0, &resetCr0_);
    uint16_t control = 0x037F;
    uint16_t status = 0;
    uint16_t tags = 0xFFFF;
    uc_reg_write(engine_, UC_X86_REG_FPCW, &control);
    uc_reg_write(engine_, UC_X86_REG_FPSW, &status);
    uc_reg_write(engine_, UC_X86_REG_FPTAG, &tags);
  }

  RunResult Run(InterruptSink& sink) override {
    sink_ = &sink;
    stopRequested_ = false;
    for (;;) {
      if (stopRequested_) return RunResult{RunEnd::stopped, 0};  // asked for before the start
      badMemory_ = false;
      uint64_t start = static_cast<uint64_t>(Get(Register::cs)) * 16 + Get(Register::ip);
      uc_err failure = uc_emu_start(engine_, start, 0xFFFFFFFFull, 0, 0);
      if (stopRequested_) return RunResult{RunEnd::stopped, 0};
      switch (failure) {
        case UC_ERR_OK:
          continue;  // a HLT: nothing will interrupt it, so go on after it
        case UC_ERR_INSN_INVALID:
          return RunResult{RunEnd::invalidOpcode, 0};
        case UC_ERR_WRITE_PROT:
          return RunResult{badAddress_ >= romStart && badAddress_ < memorySize ? RunEnd::romWrite : RunEnd::noMemory,
                           badAddress_};
        case UC_ERR_READ_UNMAPPED: case UC_ERR_WRITE_UNMAPPED: case UC_ERR_FETCH_UNMAPPED:
        case UC_ERR_FETCH_PROT: case UC_ERR_READ_PROT:
          return RunResult{RunEnd::noMemory, badMemory_ ? badAddress_ : static_cast<uint32_t>(start)};
        default:
          return RunResult{RunEnd::engineFailure, static_cast<uint32_t>(failure)};
      }
    }
  }

  void Stop() override {
    stopRequested_ = true;
    uc_emu_stop(engine_);
  }

 private:
  static void OnInterrupt(uc_engine*, uint32_t number, void* self) {
    UnicornCpu* cpu = static_cast<UnicornCpu*>(self);
    cpu->sink_->Interrupt(static_cast<uint8_t>(number));
  }

  static bool OnBadMemory(uc_engine*, uc_mem_type, uint64_t address, int, int64_t, void* self) {
    UnicornCpu* cpu = static_cast<UnicornCpu*>(self);
    cpu->badMemory_ = true;
    cpu->badAddress_ = static_cast<uint32_t>(address);
    return false;
  }

  uc_engine* engine_ = nullptr;
  uint8_t* memory_ = nullptr;
  InterruptSink* sink_ = nullptr;
  volatile bool stopRequested_ = false;
  bool badMemory_ = false;
  uint32_t badAddress_ = 0;
  uint32_t resetCr0_ = 0;
};

}  // namespace

std::unique_ptr<Cpu> MakeCpu(std::string& error) {
  std::unique_ptr<UnicornCpu> cpu(new UnicornCpu());
  if (!cpu->Open(error)) return nullptr;
  return cpu;
}

}  // namespace machine
}  // namespace zel
