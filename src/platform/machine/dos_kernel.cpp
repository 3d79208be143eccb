// The routing of interrupts, the flags a caller gets back, handles, and the
// end of a program.
#include "platform/machine/dos_kernel.h"

#include <stdio.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

std::string messagePrefix = "zel";

std::string Hex(uint16_t value) {
  char text[8];
  snprintf(text, sizeof text, "%04Xh", value);
  return text;
}

std::string Address(uint16_t segment, uint16_t offset) {
  char text[12];
  snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

uint32_t DefaultVector(uint8_t number) {
  return static_cast<uint32_t>(romSegment) << 16 | VectorStubOffset(number);
}

}  // namespace

void SetMessagePrefix(const char* prefix) { messagePrefix = prefix; }

DosKernel::DosKernel(Cpu& processor)
    : cpu(processor), memory(processor), arena(memory), errorOutput(StandardErrorHandle()) {}

void DosKernel::SetFlag(uint16_t bit, bool on) {
  if (throughFrame_) {
    uint32_t at = Linear(Get(Register::ss), static_cast<uint16_t>(Get(Register::sp) + 4));
    uint16_t flags = memory.Word(at);
    memory.SetWord(at, static_cast<uint16_t>(on ? flags | bit : flags & ~bit));
    return;
  }
  uint16_t flags = Get(Register::flags);
  Set(Register::flags, static_cast<uint16_t>(on ? flags | bit : flags & ~bit));
}

void DosKernel::Fail(uint16_t error) {
  Set(Register::ax, error);
  SetCarry(true);
  lastError = error;
}

CallerReturn DosKernel::Caller() const {
  uint16_t ss = Get(Register::ss);
  uint16_t sp = Get(Register::sp);
  if (!throughFrame_) return CallerReturn{Get(Register::cs), Get(Register::ip), Get(Register::flags), ss, sp};
  return CallerReturn{memory.Word(Linear(ss, static_cast<uint16_t>(sp + 2))), memory.Word(Linear(ss, sp)),
                      memory.Word(Linear(ss, static_cast<uint16_t>(sp + 4))), ss, static_cast<uint16_t>(sp + 6)};
}

DosName DosKernel::NameAt(uint32_t linear) const {
  std::string text = memory.Text(linear, 128);
  DosName name;
  name.AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return name;
}

void DosKernel::Interrupt(uint8_t number) {
  uint16_t cs = Get(Register::cs);
  uint16_t ip = Get(Register::ip);
  if (cs == romSegment && ip >= 2) {
    uint16_t at = static_cast<uint16_t>(ip - 2);
    // A handler that chained to a default vector: serve the call and let
    // the ROM's IRET take the frame.
    if (at < vectorStubsEnd && at == VectorStubOffset(number)) {
      throughFrame_ = true;
      Serve(number);
      throughFrame_ = false;
      memory.Publish();
      return;
    }
  }
  uint32_t vector = memory.DoubleWord(static_cast<uint32_t>(number) * 4);
  if (vector == DefaultVector(number)) {
    Serve(number);
    memory.Publish();
    return;
  }
  // The program's own handler: push FLAGS, CS and IP as the processor does.
  uint16_t flags = Get(Register::flags);
  uint16_t sp = static_cast<uint16_t>(Get(Register::sp) - 6);
  uint16_t ss = Get(Register::ss);
  memory.SetWord(Linear(ss, sp), ip);
  memory.SetWord(Linear(ss, static_cast<uint16_t>(sp + 2)), cs);
  memory.SetWord(Linear(ss, static_cast<uint16_t>(sp + 4)), flags);
  memory.Publish();
  Set(Register::sp, sp);
  Set(Register::flags, static_cast<uint16_t>(flags & ~0x0300));  // IF and TF off
  Set(Register::cs, static_cast<uint16_t>(vector >> 16));
  Set(Register::ip, static_cast<uint16_t>(vector));
}

void DosKernel::Exception(uint8_t number) {
  uint32_t vector = memory.DoubleWord(static_cast<uint32_t>(number) * 4);
  if (vector != DefaultVector(number)) {
    Interrupt(number);  // the program's own handler
    return;
  }
  // The vectors of the faults the processor raises at the instruction lead,
  // on a PC, to handlers that return to the same instruction (or print the
  // screen, for 5): the machine ends the program instead.
  std::string where = Address(Get(Register::cs), Get(Register::ip));
  switch (number) {
    case 0x05: Report("met a failed BOUND check at " + where + ", which it does not handle"); break;
    case 0x06: Report("ran an invalid opcode at " + where); break;
    case 0x07: Report("ran a coprocessor instruction at " + where + ", and the machine has no coprocessor"); break;
    case 0x0D: Report("met a segment overrun at " + where + ", which it does not handle"); break;
    default: Interrupt(number); return;
  }
  EndProgram(0, endedByError);
}

void DosKernel::Serve(uint8_t number) {
  switch (number) {
    case 0x00:
      Report("met a divide error at " + Address(Get(Register::cs), Get(Register::ip)) + ", which it does not handle");
      EndProgram(0, endedByError);
      return;
    case 0x01: case 0x03: case 0x04:  // debug traps and INTO lead to an IRET, as on DOS
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
    case 0x1B: case 0x1C: case 0x28:
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x76: case 0x77:
      return;  // timer, keyboard and other hardware interrupts never come; chaining to them is harmless
    case 0x10: VideoCall(*this); return;
    case 0x11: Set(Register::ax, EquipmentWord()); return;
    case 0x12: Set(Register::ax, memoryTopSegment / 64); return;
    case 0x16: KeyboardCall(*this); return;
    case 0x1A: ClockCall(*this); return;
    case 0x20: EndProgram(0, endedNormally); return;
    case 0x21: DosCall(*this); return;
    case 0x23: EndProgram(0, endedByCtrlC); return;  // DOS's own Ctrl-C handler ends the program
    case 0x24: SetAl(3); return;                     // a critical error fails the call
    case 0x29: WriteScreen(Al()); return;
    case 0x2A: return;  // no network
    case 0x2F: MultiplexCall(*this); return;
    default: NotProvided(number); return;
  }
}

uint32_t DosKernel::HandleEntry(uint16_t handle) const {
  uint16_t psp = currentPsp;
  uint16_t count = memory.Word(psp, 0x32);
  if (handle >= count) return 0;
  FarAddress table{memory.Word(psp, 0x36), memory.Word(psp, 0x34)};
  return table.Linear() + handle;
}

OpenFile* DosKernel::FileOf(uint16_t handle) {
  uint32_t entry = HandleEntry(handle);
  if (entry == 0) return nullptr;
  uint8_t number = memory.Byte(entry);
  return number == closedHandle ? nullptr : files.At(number);
}

bool DosKernel::BindHandle(uint8_t entry, uint16_t& handle) {
  uint16_t count = memory.Word(currentPsp, 0x32);
  for (uint16_t h = 0; h < count; ++h) {
    uint32_t at = HandleEntry(h);
    if (memory.Byte(at) == closedHandle) {
      memory.SetByte(at, entry);
      handle = h;
      return true;
    }
  }
  files.Release(entry);
  return false;
}

void DosKernel::Report(const std::string& reason) {
  std::string line = messagePrefix + ": " + (processes_.empty() ? std::string("?") : Current().path) + " " +
                     reason + "\n";
  uint16_t written = 0;
  WriteHandle(errorOutput, reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint16_t>(line.size()),
              written);
}

void DosKernel::NotProvided(uint8_t interrupt) {
  char number[8];
  snprintf(number, sizeof number, "%02Xh", interrupt);
  Report(std::string("called INT ") + number + " AX=" + Hex(Get(Register::ax)) + ", which is not provided");
  EndProgram(0, endedByError);
}

std::string DosErrorText(uint16_t error) {
  switch (error) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Access denied";
    case 7: return "Memory control blocks destroyed";
    case 8: return "Insufficient memory";
    case 11: return "Invalid format";
    default: return "DOS error " + std::to_string(error);
  }
}

void DosKernel::ReportFault(const RunResult& result) {
  std::string where = Address(Get(Register::cs), Get(Register::ip));
  char address[16];
  snprintf(address, sizeof address, "%05Xh", result.address);
  switch (result.end) {
    case RunEnd::noMemory:
      if (result.address == Linear(Get(Register::cs), Get(Register::ip))) {
        Report("jumped to " + where + ", where there is no memory");
      } else {
        Report(std::string("touched address ") + address + ", where there is no memory");
      }
      return;
    case RunEnd::romWrite:
      Report(std::string("wrote to address ") + address + ", which is read-only");
      return;
    case RunEnd::protectedMode:
      Report("tried to switch to protected mode at " + where + ", which the machine does not have");
      return;
    case RunEnd::stopped:
      return;
  }
}

void DosKernel::RequestBreak(bool byCtrlC) {
  breakByCtrlC_ = byCtrlC;
  breakRequested_ = true;
  cpu.Stop();
}

void DosKernel::EndProgram(uint8_t code, uint8_t how) {
  if (processes_.empty()) return;
  Process ending = processes_.back();
  uint16_t psp = ending.psp;
  currentPsp = psp;
  uint16_t count = memory.Word(psp, 0x32);
  for (uint16_t handle = 0; handle < count; ++handle) {
    uint32_t at = HandleEntry(handle);
    uint8_t number = memory.Byte(at);
    if (number == closedHandle) continue;
    files.Release(number);
    memory.SetByte(at, closedHandle);
  }
  arena.FreeOwnedBy(psp);
  // The vectors of the time before the program, kept in its PSP.
  for (uint8_t vector : {0x22, 0x23, 0x24}) {
    uint16_t at = static_cast<uint16_t>(0x0A + (vector - 0x22) * 4);
    memory.SetWord(static_cast<uint32_t>(vector) * 4, memory.Word(psp, at));
    memory.SetWord(static_cast<uint32_t>(vector) * 4 + 2, memory.Word(psp, static_cast<uint16_t>(at + 2)));
  }
  uint16_t completion = static_cast<uint16_t>(how << 8 | code);
  lastCompletion = completion;
  processes_.pop_back();
  memory.Publish();
  if (processes_.empty()) {
    // Files a program lost track of (it wrote over its handle table) are
    // still open in the file table: none outlives the run.
    files.Reset();
    Finish(completion);
    return;
  }
  Process& parent = processes_.back();
  currentPsp = parent.psp;
  dta = ending.parentDta;
  throughFrame_ = false;  // the parent goes on where its EXEC returns
  const KeptRegisters& kept = ending.parentRegisters;
  Set(Register::ax, kept.ax);
  Set(Register::bx, kept.bx);
  Set(Register::cx, kept.cx);
  Set(Register::dx, kept.dx);
  Set(Register::si, kept.si);
  Set(Register::di, kept.di);
  Set(Register::bp, kept.bp);
  Set(Register::ds, kept.ds);
  Set(Register::es, kept.es);
  Set(Register::ss, memory.Word(parent.psp, 0x30));
  Set(Register::sp, memory.Word(parent.psp, 0x2E));
  Set(Register::cs, memory.Word(0x22 * 4 + 2));
  Set(Register::ip, memory.Word(0x22 * 4));
  Set(Register::flags, static_cast<uint16_t>(ending.resumeFlags & ~0x0001));
}

void DosKernel::Finish(uint16_t completion) {
  completion_ = completion;
  finished_ = true;
  cpu.Stop();
}

void DosKernel::WriteScreen(uint8_t byte) {
  // The screen is not the standard output: DOS's redirection of a program's
  // output leaves what it writes through the BIOS on the screen, and the
  // driver's standard error is what stands for the screen here.
  uint16_t written = 0;
  WriteHandle(errorOutput, &byte, 1, written);
  AdvanceCursor(*this, byte);
}

}  // namespace machine
}  // namespace zel
