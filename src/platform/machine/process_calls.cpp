// INT 21h's program functions: the ends (00h, 4Ch, and 31h, which keeps the
// program resident), the completion value
// of the last child (4Dh), EXEC (4B00h), a load without the start (4B01h)
// and overlays (4B03h), and the current PSP (50h, 51h, 62h).
#include "platform/dos_services.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

void ProcessFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x00:
      dos.EndLeftPrograms();
      return dos.EndProgram(0, endedNormally);
    case 0x4C: {
      uint8_t code = dos.Al();
      dos.EndLeftPrograms();
      return dos.EndProgram(code, endedNormally);
    }
    case 0x31: return dos.StayResident(dos.Al(), dos.Get(Register::dx));
    case 0x4D:
      // DOS gives the value once; asking again gives 0.
      dos.Set(Register::ax, dos.lastCompletion);
      dos.lastCompletion = 0;
      return dos.Succeed();
    case 0x4B: {
      DosName path = dos.NameAt(dos.At(Register::ds, Register::dx));
      uint32_t block = dos.At(Register::es, Register::bx);
      uint8_t function = dos.Al();
      if (function > 0x03 || function == 0x02) return dos.Unprovided();
      uint16_t error = function == 0x03 ? dos.LoadOverlay(path, block) : dos.StartChild(path, block, function == 0x00);
      if (error != dosOk) return dos.Fail(error);
      if (function == 0x03) dos.Succeed();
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
