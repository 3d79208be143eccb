// The end of the process: standard output is written out, then the parent
// sees the low byte of the halt code.
#include <windows.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/win32/host.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  host::DropAllJobs();  // no tool outlives the run
  ExitProcess(haltCode & 0xFF);
}

}  // namespace zel
