#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "support/program_end.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  host::FlushStandardOutput();
  throw testing::ProgramEnded{haltCode};
}

}  // namespace zel
