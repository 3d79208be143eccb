// The end of the process: standard output is written out, then the parent
// sees the low byte of the halt code.
#include <windows.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  ExitProcess(haltCode & 0xFF);
}

}  // namespace zel
