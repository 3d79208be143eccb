// The end of the process: standard output is written out, then the host
// sees the low byte of the halt code.
#include <unistd.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/posix/host.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  _exit(haltCode & 0xFF);
}

}  // namespace zel
