// The entry points of a build that has no DOS machine (a host without the
// machine's services): a DOS program cannot run, which is said on standard
// error, and its start counts as an abnormal end.
#include <string>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/standard_error.h"

namespace zel {

void PrepareDosMachine() {}

uint16_t RunDosProgram(const DosName& path, const LineText&, uint16_t& completion) {
  DosName full = ExpandPath(path);
  std::string line = std::string(MessagePrefix()) + ": " + std::string(full.Text(), full.Length()) +
                     " is a DOS program, and this build has no DOS machine to run it" + ErrorLineEnd();
  WriteStandardError(line.data(), static_cast<uint16_t>(line.size()));
  completion = 0x0200;  // ended abnormally: the driver fails the run with status 16
  return dosOk;
}

void CountDosInstructions() {}
uint64_t DosInstructionsRun() { return 0; }

}  // namespace zel
