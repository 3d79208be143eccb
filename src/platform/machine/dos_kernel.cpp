// The routing of interrupts, the flags a caller gets back, handles, and the
// end of a program.
#include "platform/machine/dos_kernel.h"

#include <stdio.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/standard_error.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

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

DosName DosNameOf(std::string text) {
  // DOS takes '/' for a backslash in every path it is given (there are
  // no double-byte characters here whose second byte could be a '/').
  for (char& byte : text) {
    if (byte == '/') byte = '\\';
  }
  DosName name;
  name.AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return name;
}

DosName DosKernel::NameAt(uint32_t linear) const { return DosNameOf(memory.Text(linear, 128)); }

void DosKernel::Interrupt(uint8_t number) {
  uint16_t cs = Get(Register::cs);
  uint16_t ip = Get(Register::ip);
  if (cs == romSegment && ip == breakReturnStubOffset + 2) {
    BreakHandlerReturned();
    memory.Publish();
    return;
  }
  if (cs == romSegment && ip >= 2) {
    uint16_t at = static_cast<uint16_t>(ip - 2);
    if (at == call5StubOffset && number == 0x21) {
      CallFive();
      memory.Publish();
      return;
    }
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
    case 0x15: SystemServicesCall(*this); return;
    case 0x16: KeyboardCall(*this); return;
    case 0x1A: ClockCall(*this); return;
    case 0x20:
      EndLeftPrograms();
      EndProgram(0, endedNormally);
      return;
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
  std::string line = std::string(MessagePrefix()) + ": " + (processes_.empty() ? std::string("?") : Current().path) + " " +
                     reason + ErrorLineEnd();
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

void DosKernel::Unprovided(Failure failure, bool whole) {
  uint16_t ax = Get(Register::ax);
  uint32_t key = 0x210000u | (whole ? ax & 0xFF00 : ax);
  if (toldUnprovided_.insert(key).second) {
    Report("called INT 21h AX=" + Hex(ax) + ", which is not provided; the call failed");
  }
  if (failure == Failure::al) return SetAl(0xFF);
  Fail(dosInvalidFunction);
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
  if (byCtrlC) {
    ctrlCs_ = ctrlCs_ + 1;
  } else {
    endRun_ = true;
  }
  breakRequested_ = true;
  cpu.Stop();
}

void DosKernel::TakeSignals() {
  breakRequested_ = false;
  if (endRun_) {
    while (!finished_) EndProgram(0, endedByError);
    return;
  }
  sig_atomic_t count = ctrlCs_ - ctrlCsTaken_;
  ctrlCsTaken_ += count;
  if (count == 0 || processes_.empty()) return;
  ctrlCSeen_ = true;
  // DOS's own handler would end the program at its next check; here it
  // ends at once, so that a program that never checks ends too.
  if (count == 1 && HasOwnBreakHandler() && !breakCall_.active && !ctrlCPending_) {
    ctrlCPending_ = true;
    return;
  }
  EndProgram(0, endedByCtrlC);
}

bool DosKernel::HasOwnBreakHandler() const { return memory.DoubleWord(0x23 * 4) != DefaultVector(0x23); }

bool DosKernel::ChecksBreak(uint8_t function) {
  if (function == 0x06 || function == 0x07) return false;  // the direct console calls never do
  if (breakChecking != 0 || (function >= 0x01 && function <= 0x0C)) return true;
  if (function != 0x3F && function != 0x40) return false;
  OpenFile* file = FileOf(Get(Register::bx));  // a handle on the console checks as the console calls do
  return file != nullptr && (file->kind == FileKind::console || file->kind == FileKind::consoleErrors);
}

bool DosKernel::WaitForConsole(int32_t host, bool forWriting) {
  for (;;) {
    if (WaitForHandle(host, forWriting, breakRequested_)) return true;
    size_t programs = processes_.size();
    TakeSignals();
    if (finished_ || processes_.size() != programs || (ctrlCPending_ && checkingCall_)) {
      callGivenUp_ = true;
      return false;
    }
  }
}

bool DosKernel::BreakBeforeCall(uint8_t function) {
  checkingCall_ = ChecksBreak(function);
  callGivenUp_ = false;
  if (breakRequested_) {
    size_t programs = processes_.size();
    TakeSignals();
    if (finished_ || processes_.size() != programs) return true;  // it ended
  }
  if (!ctrlCPending_ || !checkingCall_) return false;
  CallBreakHandler();
  return true;
}

void DosKernel::BreakAfterCall() {
  if (callGivenUp_ && ctrlCPending_ && checkingCall_) CallBreakHandler();
  callGivenUp_ = false;
  checkingCall_ = false;
}

void DosKernel::CallBreakHandler() {
  // As DOS calls it: with the registers of the call, on the caller's
  // stack, and an INT's frame that leads to the break-return stub.
  ctrlCPending_ = false;
  uint16_t ss = Get(Register::ss);
  uint16_t sp = Get(Register::sp);
  uint16_t flags = Get(Register::flags);
  breakCall_ = BreakCall{true, Get(Register::cs), static_cast<uint16_t>(Get(Register::ip) - 2), sp};
  uint16_t frame = static_cast<uint16_t>(sp - 6);
  memory.SetWord(Linear(ss, frame), breakReturnStubOffset);
  memory.SetWord(Linear(ss, static_cast<uint16_t>(frame + 2)), romSegment);
  memory.SetWord(Linear(ss, static_cast<uint16_t>(frame + 4)), flags);
  memory.Publish();
  uint32_t vector = memory.DoubleWord(0x23 * 4);
  Set(Register::sp, frame);
  Set(Register::flags, static_cast<uint16_t>(flags & ~0x0300));  // IF and TF off
  Set(Register::cs, static_cast<uint16_t>(vector >> 16));
  Set(Register::ip, static_cast<uint16_t>(vector));
}

void DosKernel::BreakHandlerReturned() {
  BreakCall call = breakCall_;
  breakCall_.active = false;
  if (!call.active) return EndProgram(0, endedByCtrlC);  // reached otherwise: DOS's own handler
  // IRET took the whole frame; RETF left the flags on the stack, and then
  // its carry says whether the program is to end.
  bool farReturn = Get(Register::sp) == static_cast<uint16_t>(call.sp - 2);
  if (farReturn && (Get(Register::flags) & 0x0001) != 0) return EndProgram(0, endedByCtrlC);
  if (farReturn) Set(Register::flags, memory.Word(Linear(Get(Register::ss), static_cast<uint16_t>(call.sp - 2))));
  Set(Register::sp, call.sp);
  Set(Register::cs, call.cs);
  Set(Register::ip, call.ip);  // the interrupted call once more
}

void DosKernel::NoteFileSizeLimitMet() {
  if (!processes_.empty()) Current().metFileSizeLimit = true;
}

void DosKernel::EndProgram(uint8_t code, uint8_t how) {
  if (processes_.empty()) return;
  Process ending = processes_.back();
  if (ending.metFileSizeLimit) {
    Report("wrote past the host's limit on file sizes (ulimit -f), so its end counts as abnormal");
    if (how == endedNormally) how = endedByError;
  }
  uint16_t psp = ending.psp;
  currentPsp = psp;
  uint16_t count = memory.Word(psp, 0x32);
  for (uint16_t handle = 0; handle < count && !resident_; ++handle) {
    uint32_t at = HandleEntry(handle);
    uint8_t number = memory.Byte(at);
    if (number == closedHandle) continue;
    files.Release(number);
    memory.SetByte(at, closedHandle);
  }
  if (!resident_) {
    fcbs.CloseOwnedBy(psp);
    arena.FreeOwnedBy(psp);
  }
  // The vectors of the time before the program, kept in its PSP.
  for (uint8_t vector : {0x22, 0x23, 0x24}) {
    uint16_t at = static_cast<uint16_t>(0x0A + (vector - 0x22) * 4);
    memory.SetWord(static_cast<uint32_t>(vector) * 4, memory.Word(psp, at));
    memory.SetWord(static_cast<uint32_t>(vector) * 4 + 2, memory.Word(psp, static_cast<uint16_t>(at + 2)));
  }
  uint16_t completion = static_cast<uint16_t>(how << 8 | code);
  lastCompletion = completion;
  ctrlCPending_ = false;
  breakCall_.active = false;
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
