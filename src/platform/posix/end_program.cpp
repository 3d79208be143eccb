// The end of the process: standard output is written out, tools still
// running beside others are stopped, then the host sees the low byte of the
// halt code.
#include <unistd.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/posix/host.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  host::DropAllJobs();  // no tool outlives the run
  _exit(haltCode & 0xFF);
}

}  // namespace zel
