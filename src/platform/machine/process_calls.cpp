// INT 21h's program functions: the ends (00h, 4Ch), the completion value
// of the last child (4Dh), EXEC (4B00h) and overlays (4B03h), and the
// current PSP (50h, 51h, 62h).
#include "platform/dos_services.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

void ProcessFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x00: return dos.EndProgram(0, endedNormally);
    case 0x4C: return dos.EndProgram(dos.Al(), endedNormally);
    case 0x4D:
      // DOS gives the value once; asking again gives 0.
      dos.Set(Register::ax, dos.lastCompletion);
      dos.lastCompletion = 0;
      return dos.Succeed();
    case 0x4B: {
      DosName path = dos.NameAt(dos.At(Register::ds, Register::dx));
      uint32_t block = dos.At(Register::es, Register::bx);
      if (dos.Al() != 0x00 && dos.Al() != 0x03) return dos.Unprovided();
      uint16_t error = dos.Al() == 0x00 ? dos.StartChild(path, block) : dos.LoadOverlay(path, block);
      if (error != dosOk) return dos.Fail(error);
      if (dos.Al() == 0x03) dos.Succeed();
      return;
    }
    case 0x50:
      dos.currentPsp = dos.Get(Register::bx);
      return;
    default:  // 51h, 62h
      dos.Set(Register::bx, dos.currentPsp);
      return;
  }
}

}  // namespace machine
}  // namespace zel
