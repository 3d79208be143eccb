// The end of the process: standard output is written out, then DOS's
// terminate call (4Ch) hands the parent the low byte of the halt code.
#include "platform/dos/dos_runtime.h"
#include "platform/file_handles.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  DosRegisters registers = dos::Registers(static_cast<uint16_t>(0x4C00 | (haltCode & 0xFF)));
  CallDos(registers);
  for (;;) {
  }
}

}  // namespace zel
