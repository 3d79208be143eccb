// The DOS that programs in the machine run on: it owns the machine's memory
// layout (interrupt table, BIOS data, DOS tables, the memory-control-block
// chain, the ROM handlers), the open files, the running programs (a stack:
// a program that EXECs another waits under it) and the routing of every
// interrupt. Its services (the *_calls.cpp files) work on the registers
// and memory of the caller and speak to the host only through the
// platform's DOS services, so a program sees the same DOS view as the
// driver.
//
// An interrupt whose vector still leads to the machine's own handler is
// served at once; one that a program has hooked goes to the program's
// handler with a frame pushed as the processor would, and a handler that
// chains to the old vector reaches the machine's handler in the ROM, which
// serves the call and returns through the frame.
#ifndef ZEL_PLATFORM_MACHINE_DOS_KERNEL_H
#define ZEL_PLATFORM_MACHINE_DOS_KERNEL_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "platform/machine/cpu.h"
#include "platform/machine/file_table.h"
#include "platform/machine/guest_memory.h"
#include "platform/machine/memory_arena.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

// How a program ended, DOS's high byte of the completion value.
constexpr uint8_t endedNormally = 0;
constexpr uint8_t endedByCtrlC = 1;
constexpr uint8_t endedByError = 2;

// A far pointer as DOS keeps it: offset, then segment.
struct FarAddress {
  uint16_t segment;
  uint16_t offset;
  uint32_t Linear() const { return machine::Linear(segment, offset); }
};

// Where a caller goes on after its call, and with which flags.
struct CallerReturn {
  uint16_t cs, ip, flags, ss, sp;
};

// The registers DOS 3 and later give back to a program after its EXEC.
struct KeptRegisters {
  uint16_t ax, bx, cx, dx, si, di, bp, ds, es;
};

struct Process {
  uint16_t psp;
  std::string path;         // the full DOS path, for messages
  uint16_t resumeFlags;     // the parent's flags after its EXEC
  FarAddress parentDta;     // the parent's transfer area, given back at the end
  KeptRegisters parentRegisters;
};

// A search of find-first kept for find-next: the transfer area holds its
// number.
struct Search {
  std::vector<DirectoryEntry> entries;
  size_t next = 0;
};

class DosKernel : public InterruptSink {
 public:
  explicit DosKernel(Cpu& cpu);

  // Loads and runs a program (a full DOS path) with the command tail given
  // (without its count byte and CR) until it and every program it started
  // have ended. Gives 0 and the completion value, or the DOS error that
  // kept the file from being read (the program never ran).
  uint16_t RunProgram(const std::string& path, const std::string& tail, uint16_t& completion);
  // The first half of RunProgram: a fresh machine with the program loaded
  // and its registers set, ready to run. 0 or the error that keeps it from
  // starting.
  uint16_t Start(const std::string& path, const std::string& tail);
  // True once the first program has ended; then its completion value.
  bool Finished() const { return finished_; }
  uint16_t Completion() const { return completion_; }

  void Interrupt(uint8_t number) override;
  void Exception(uint8_t number) override;

  // --- for the services ------------------------------------------------
  Cpu& cpu;
  GuestMemory memory;
  MemoryArena arena;
  FileTable files;

  uint16_t Get(Register which) const { return cpu.Get(which); }
  void Set(Register which, uint16_t value) { cpu.Set(which, value); }
  uint8_t Ah() const { return static_cast<uint8_t>(cpu.Get(Register::ax) >> 8); }
  uint8_t Al() const { return static_cast<uint8_t>(cpu.Get(Register::ax)); }
  uint8_t Dl() const { return static_cast<uint8_t>(cpu.Get(Register::dx)); }
  void SetAl(uint8_t value) { Set(Register::ax, static_cast<uint16_t>((Get(Register::ax) & 0xFF00) | value)); }
  void SetAh(uint8_t value) { Set(Register::ax, static_cast<uint16_t>((Get(Register::ax) & 0x00FF) | value << 8)); }
  void SetDl(uint8_t value) { Set(Register::dx, static_cast<uint16_t>((Get(Register::dx) & 0xFF00) | value)); }
  void SetDh(uint8_t value) { Set(Register::dx, static_cast<uint16_t>((Get(Register::dx) & 0x00FF) | value << 8)); }
  uint32_t At(Register segment, Register offset) const { return Linear(Get(segment), Get(offset)); }

  // The flags the caller gets back: the live ones, or those of the frame
  // when the call came through the ROM handler.
  void SetCarry(bool on) { SetFlag(0x0001, on); }
  void SetZero(bool on) { SetFlag(0x0040, on); }
  void Succeed() { SetCarry(false); }
  void Fail(uint16_t error);
  CallerReturn Caller() const;

  // A DOS name given by the caller (a zero-terminated text), cut to 79.
  DosName NameAt(uint32_t linear) const;

  // The running program and the one whose PSP 50h made current.
  Process& Current() { return processes_.back(); }
  uint16_t currentPsp = 0;
  FarAddress dta = {0, 0};
  uint16_t lastCompletion = 0;   // 4Dh
  uint16_t lastError = 0;        // 59h
  uint8_t breakChecking = 0;     // 33h
  uint8_t verifying = 0;         // 2Eh, 54h
  uint8_t switchCharacter = '/';  // 37h

  // The job file table of the current PSP: the entry for a handle, or null.
  uint32_t HandleEntry(uint16_t handle) const;
  OpenFile* FileOf(uint16_t handle);
  // A free handle of the current program bound to a table entry; false
  // (the entry released) when all handles are taken.
  bool BindHandle(uint8_t entry, uint16_t& handle);

  std::map<uint16_t, Search> searches;
  uint16_t nextSearch = 1;

  // Ends the program that is running: its files closed, its memory freed,
  // the vectors of its PSP put back; its parent goes on after its EXEC
  // (or the run ends with the first program).
  void EndProgram(uint8_t code, uint8_t how);
  // A function or interrupt the machine does not have: says so on
  // standard error and ends the program abnormally.
  void NotProvided(uint8_t interrupt);
  // Says why a program ends, "zel: C:\X.EXE " and the reason.
  void Report(const std::string& reason);

  // Starts a child of the running program (4B00h): 0, or the DOS error for
  // the caller. `block` is the EXEC parameter block.
  uint16_t StartChild(const DosName& path, uint32_t block);
  // Loads an overlay (4B03h).
  uint16_t LoadOverlay(const DosName& path, uint32_t block);

  // Where the screen output of the BIOS and INT 29h goes.
  void WriteScreen(uint8_t byte);
  // The host handle that stands for the screen and the error console: the
  // driver's standard error (a fuzz target gives a file of its own).
  int32_t errorOutput;

  // Ctrl-C (or a signal that ends a run): ends the running program, as
  // DOS ends one at Ctrl-C (from the signal handler only the request is
  // noted).
  void RequestBreak(bool byCtrlC);

 private:
  void SetFlag(uint16_t bit, bool on);
  void Serve(uint8_t number);
  void ResetMachine();
  // Loads a program into fresh memory: its PSP, environment and image.
  uint16_t Load(const DosName& path, const std::vector<uint8_t>& environment, const uint8_t* tail128,
                const uint8_t* firstFcb, const uint8_t* secondFcb, uint16_t parentPsp, uint16_t& psp);
  void Finish(uint16_t completion);
  // Says why the processor stopped the running program.
  void ReportFault(const RunResult& result);

  std::vector<Process> processes_;
  bool throughFrame_ = false;  // the call came through the ROM handler's frame
  bool finished_ = false;
  volatile bool breakRequested_ = false;
  volatile bool breakByCtrlC_ = false;
  uint16_t completion_ = 0;
};

// DOS's own text for an error code ("Insufficient memory" for 8).
std::string DosErrorText(uint16_t error);

// The prefix of the machine's messages: "zel", or the name of the command
// that runs a single program.
void SetMessagePrefix(const char* prefix);

}  // namespace machine
}  // namespace zel

#endif
