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

#include <signal.h>
#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/cpu.h"
#include "platform/machine/dos_version.h"
#include "platform/machine/fcb_table.h"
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
constexpr uint8_t endedResident = 3;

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
  // A write of the program met the host's limit on file sizes: a host
  // program would have been ended by it, so this one's end is abnormal.
  bool metFileSizeLimit = false;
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
  FcbTable fcbs;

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

  // A path given by the caller (a zero-terminated text), as DosNameOf
  // takes it.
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
  DosVersion version;            // what 30h reports

  // The handles of a parent's PSP, but those opened not to be inherited,
  // into the table in a child's PSP, each a handle more of its file.
  void InheritHandles(uint16_t parent, uint16_t child);
  // DOS's CP/M entry: the far call at PSP:5 made with the function in
  // CL, which returns to the program after its call to PSP:5.
  void CallFive();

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
  // A function or interrupt that no DOS has (nor the BIOS the machine
  // stands for): says so on standard error and ends the program
  // abnormally.
  void NotProvided(uint8_t interrupt);
  // A function of DOS (a subfunction, for `whole` false) that the machine
  // does not provide: it fails as DOS fails an invalid function (the
  // carry set and AX=1, or AL=FFh for a function that answers in AL), and
  // standard error is told once in a run for each function.
  enum class Failure : uint8_t { carry, al };
  void Unprovided(Failure failure = Failure::carry, bool whole = false);
  // Says why a program ends, "zel: C:\X.EXE " and the reason.
  void Report(const std::string& reason);
  // A write of the running program failed at the host's file-size limit.
  void NoteFileSizeLimitMet();

  // Starts a child of the running program (4B00h): 0, or the DOS error for
  // the caller. `block` is the EXEC parameter block. Without `execute`
  // (4B01h, as debuggers load a program), the child is loaded and its PSP
  // made current, its entry (SS:SP with its first AX pushed, CS:IP) goes
  // into the block, and the caller goes on.
  uint16_t StartChild(const DosName& path, uint32_t block, bool execute = true);
  // Before the program whose PSP is current ends: the programs it loaded
  // and left above it (a debugger's, loaded with 4B01h) end first, as their
  // memory and files go with it.
  void EndLeftPrograms();
  // 31h: ends the running program as one that stays resident: its PSP's
  // block cut to `paragraphs` (6 at least), every other block and every
  // file of it kept.
  void StayResident(uint8_t code, uint16_t paragraphs);
  // Loads an overlay (4B03h).
  uint16_t LoadOverlay(const DosName& path, uint32_t block);

  // Where the screen output of the BIOS and INT 29h goes.
  void WriteScreen(uint8_t byte);
  // The host handle that stands for the screen and the error console: the
  // driver's standard error (a fuzz target gives a file of its own).
  int32_t errorOutput;

  // --- Ctrl-C and the signals that end a run ----------------------------
  // From the signal handler: Ctrl-C, or a signal that ends the run
  // (SIGTERM, SIGHUP); it is only noted, and the processor stopped.
  //
  // A signal that ends the run ends every program of it. Ctrl-C ends the
  // running program at once, wherever it is, unless the program has a
  // Ctrl-C handler of its own (INT 23h): DOS calls that one at the next
  // call that checks for Ctrl-C (the console functions; every function
  // while BREAK is on), at once when the program waits in such a call, and
  // when it returns with IRET (or RETF with the carry clear) the call is
  // made again; RETF with the carry set ends the program. A second Ctrl-C
  // before the handler was called ends the program.
  void RequestBreak(bool byCtrlC);
  // Waits until the console's host handle can be read (or written) without
  // waiting. False when the call is given up: the program ended, the run
  // ends, or a Ctrl-C goes to the program's handler. The service then
  // returns at once and changes nothing more.
  bool WaitForConsole(int32_t host, bool forWriting);
  // True when a stop came that no wait has taken yet. A host whose waits
  // end only by cancelling the read or write itself gives such a call back
  // with nothing moved.
  bool StopRequested() const { return breakRequested_; }
  // Around each INT 21h call: before it, a Ctrl-C waiting for a call that
  // checks goes to the handler instead of the call (true: no call); after
  // it, a Ctrl-C that made the call give up.
  bool BreakBeforeCall(uint8_t function);
  void BreakAfterCall();
  // True when a Ctrl-C came during the run, whatever the program made of it.
  bool CtrlCSeen() const { return ctrlCSeen_; }

 private:
  void SetFlag(uint16_t bit, bool on);
  void Serve(uint8_t number);
  void ResetMachine();
  // Loads a program into fresh memory: its PSP, environment and image. A
  // file that cannot be loaded leaves loadFault_ saying what is wrong.
  uint16_t Load(const DosName& path, const std::vector<uint8_t>& environment, const uint8_t* tail128,
                const uint8_t* firstFcb, const uint8_t* secondFcb, uint16_t parentPsp, uint16_t& psp);
  void Finish(uint16_t completion);
  // Says why the processor stopped the running program.
  void ReportFault(const RunResult& result);
  // What the signals noted since the last look ask for (RequestBreak).
  void TakeSignals();
  bool ChecksBreak(uint8_t function);
  bool HasOwnBreakHandler() const;
  // Calls the program's Ctrl-C handler for the INT 21h call under way, and
  // takes its return (at the ROM's break-return stub).
  void CallBreakHandler();
  void BreakHandlerReturned();

  std::vector<Process> processes_;
  std::set<uint32_t> toldUnprovided_;  // interrupt, AH and AL of each function told
  bool throughFrame_ = false;  // the call came through the ROM handler's frame
  bool resident_ = false;      // the program that ends stays resident
  bool finished_ = false;
  uint16_t completion_ = 0;
  std::string loadFault_;

  volatile bool breakRequested_ = false;  // a signal came that is not taken yet
  volatile bool endRun_ = false;          // SIGTERM or SIGHUP
  volatile sig_atomic_t ctrlCs_ = 0;      // Ctrl-Cs of the run, counted by the handler
  sig_atomic_t ctrlCsTaken_ = 0;
  bool ctrlCSeen_ = false;
  bool ctrlCPending_ = false;   // for the program's own handler, at its next check
  bool checkingCall_ = false;   // the INT 21h call under way checks for Ctrl-C
  bool callGivenUp_ = false;    // a wait of the call under way was given up
  // The program's handler running for the call at cs:ip, whose stack was
  // at sp.
  struct BreakCall {
    bool active;
    uint16_t cs, ip, sp;
  } breakCall_ = {false, 0, 0, 0};
};

// A path a program gave, as the DOS view takes it: cut to 79, with '/'
// read as the backslash it stands for.
DosName DosNameOf(std::string text);

// DOS's own text for an error code ("Insufficient memory" for 8).
std::string DosErrorText(uint16_t error);

}  // namespace machine
}  // namespace zel

#endif
