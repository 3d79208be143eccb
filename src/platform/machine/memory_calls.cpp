// INT 21h's memory functions over the chain of memory control blocks:
// allocate (48h), free (49h), resize (4Ah) and the allocation strategy
// (58h; there are no upper memory blocks to link).
#include "platform/dos_services.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

void Allocate(DosKernel& dos) {
  uint16_t error = dosOk;
  uint16_t largest = 0;
  uint16_t segment = dos.arena.Allocate(dos.Get(Register::bx), dos.currentPsp, error, largest);
  if (segment == 0) {
    if (error == dosNotEnoughMemory) dos.Set(Register::bx, largest);
    return dos.Fail(error);
  }
  dos.Set(Register::ax, segment);
  dos.Succeed();
}

void Free(DosKernel& dos) {
  uint16_t error = dos.arena.Free(dos.Get(Register::es));
  if (error != dosOk) return dos.Fail(error);
  dos.Succeed();
}

void Resize(DosKernel& dos) {
  uint16_t largest = 0;
  uint16_t segment = dos.Get(Register::es);
  uint16_t error = dos.arena.Resize(segment, dos.Get(Register::bx), largest);
  if (error != dosOk) {
    if (error == dosNotEnoughMemory) dos.Set(Register::bx, largest);
    return dos.Fail(error);
  }
  // The PSP's word at 2 follows the block of the program itself.
  if (segment == dos.currentPsp) dos.memory.SetWord(segment, 2, static_cast<uint16_t>(segment + dos.Get(Register::bx)));
  dos.Succeed();
}

void Strategy(DosKernel& dos) {
  switch (dos.Al()) {
    case 0x00:
      dos.Set(Register::ax, dos.arena.Strategy());
      return dos.Succeed();
    case 0x01:
      if ((dos.Get(Register::bx) & 0x3F) > 2) return dos.Fail(dosInvalidFunction);
      dos.arena.SetStrategy(dos.Get(Register::bx));
      return dos.Succeed();
    case 0x02:  // upper memory not linked: there is none
      dos.SetAl(0);
      return dos.Succeed();
    case 0x03:
      if (dos.Get(Register::bx) != 0) return dos.Fail(dosInvalidFunction);
      return dos.Succeed();
    default:
      return dos.Unprovided();
  }
}

}  // namespace

void MemoryFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x48: return Allocate(dos);
    case 0x49: return Free(dos);
    case 0x4A: return Resize(dos);
    default: return Strategy(dos);
  }
}

}  // namespace machine
}  // namespace zel
