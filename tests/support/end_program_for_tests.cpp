#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "support/program_end.h"

namespace zel {

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  throw testing::ProgramEnded{haltCode};
}

}  // namespace zel
