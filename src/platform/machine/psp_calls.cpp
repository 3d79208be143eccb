// Program segment prefixes as DOS makes them: the part of every new PSP
// that DOS sets up, the functions that make one for a program that loads
// another itself (26h, 55h), and the CP/M entry, the far call at PSP:5.
#include <string.h>

#include "platform/dos_services.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint16_t handleTableSize = 20;
constexpr uint16_t pspBytes = 0x100;
// The highest function of the CP/M entry; above it DOS gives AL=0.
constexpr uint8_t lastCpmFunction = 0x24;

// The handle bytes of a PSP's table, wherever 67h moved it.
void ReadHandleTable(const GuestMemory& memory, uint16_t psp, uint8_t (&handles)[handleTableSize]) {
  uint16_t count = memory.Word(psp, 0x32);
  FarAddress table{memory.Word(psp, 0x36), memory.Word(psp, 0x34)};
  for (uint16_t h = 0; h < handleTableSize; ++h) {
    handles[h] = h < count ? memory.Byte(table.Linear() + h) : closedHandle;
  }
}

// 26h: the PSP at the caller's CS copied to DX, its handles copied as they
// are (no file gains a handle), then set up as a new one.
void CopyPsp(DosKernel& dos) {
  uint16_t source = dos.Caller().cs;
  uint16_t target = dos.Get(Register::dx);
  uint8_t bytes[pspBytes];
  dos.memory.Read(Linear(source, 0), bytes, pspBytes);
  uint8_t handles[handleTableSize];
  ReadHandleTable(dos.memory, source, handles);
  dos.memory.Write(Linear(target, 0), bytes, pspBytes);
  dos.memory.Write(Linear(target, 0x18), handles, handleTableSize);
  PreparePsp(dos.memory, target, dos.memory.Word(source, 2));
}

}  // namespace

void PreparePsp(GuestMemory& memory, uint16_t psp, uint16_t end) {
  memory.SetWord(psp, 0x00, 0x20CD);
  memory.SetWord(psp, 0x02, end);
  // The far call at 5: its offset is the bytes the program has in its
  // segment past the PSP (at most FEF0h), as CP/M programs read it, and
  // segment and offset together lead through the wrap at 1 MB to 0:00C0,
  // as DOS's do, where a jump leads on to DOS.
  uint16_t available = static_cast<uint16_t>(end - psp);
  if (available > 0x0FFF) available = 0x0FFF;
  uint16_t paragraphs = available > 0x10 ? static_cast<uint16_t>(available - 0x10) : 0;
  memory.SetByte(Linear(psp, 0x05), 0x9A);
  memory.SetWord(psp, 0x06, static_cast<uint16_t>(paragraphs << 4));
  memory.SetWord(psp, 0x08, static_cast<uint16_t>(cpmEntry / 16 - paragraphs));
  // The vectors of now, put back when the program ends.
  for (uint16_t vector = 0x22; vector <= 0x24; ++vector) {
    uint16_t at = static_cast<uint16_t>(0x0A + (vector - 0x22) * 4);
    memory.SetWord(psp, at, memory.Word(vector * 4u));
    memory.SetWord(psp, static_cast<uint16_t>(at + 2), memory.Word(vector * 4u + 2));
  }
  memory.SetWord(psp, 0x32, handleTableSize);
  memory.SetWord(psp, 0x34, 0x18);
  memory.SetWord(psp, 0x36, psp);
  memory.SetWord(psp, 0x38, 0xFFFF);
  memory.SetWord(psp, 0x3A, 0xFFFF);
  const uint8_t call21[3] = {0xCD, 0x21, 0xCB};
  memory.Write(Linear(psp, 0x50), call21, sizeof call21);
}

void DosKernel::CallFive() {
  // The stack holds the far return of the call at PSP:5, then the return
  // of the program's own near call to 5: the program goes on after that.
  uint16_t ss = Get(Register::ss);
  uint16_t sp = Get(Register::sp);
  uint16_t segment = memory.Word(Linear(ss, static_cast<uint16_t>(sp + 2)));
  uint16_t ip = memory.Word(Linear(ss, static_cast<uint16_t>(sp + 4)));
  Set(Register::sp, static_cast<uint16_t>(sp + 6));
  Set(Register::cs, segment);
  Set(Register::ip, ip);
  uint8_t function = static_cast<uint8_t>(Get(Register::cx));
  if (function > lastCpmFunction) return SetAl(0);
  SetAh(function);
  DosCall(*this);
}

void PspFunction(DosKernel& dos) {
  if (dos.Ah() == 0x26) return CopyPsp(dos);
  // 55h: the current PSP copied to DX as a child of it, with the handles
  // it may pass on, up to SI; the new one becomes the current PSP.
  uint16_t parent = dos.currentPsp;
  uint16_t child = dos.Get(Register::dx);
  uint8_t bytes[pspBytes];
  dos.memory.Read(Linear(parent, 0), bytes, pspBytes);
  dos.memory.Write(Linear(child, 0), bytes, pspBytes);
  dos.InheritHandles(parent, child);
  PreparePsp(dos.memory, child, dos.Get(Register::si));
  dos.memory.SetWord(child, 0x16, parent);
  dos.currentPsp = child;
}

}  // namespace machine
}  // namespace zel
