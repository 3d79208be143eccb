// The entry of dosrun on a POSIX host: set up the DOS view, then run the
// one program.
#include <string>

#include "driver/dos_run.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/posix/host.h"

int main(int argc, char** argv) {
  std::string error;
  if (!zel::host::StartHost(argc, argv, error)) {
    std::string line = "dosrun: " + error + "\n";
    zel::WriteStandardError(line.data(), static_cast<uint16_t>(line.size()));
    zel::EndProgram(10000);
  }
  zel::SetDosMessagePrefix("dosrun");
  zel::RunDosRun();
}
