// The host's program entry: set up the DOS view, then run the driver.
#include <string>

#include "driver/program_flow.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  std::string error;
  if (!zel::host::StartHost(argc, argv, error)) {
    // Nothing of the driver has run: say why, and end as its own errors do.
    zel::WriteConsole(error.c_str());
    zel::WriteConsoleLineEnd();
    zel::EndProgram(10000);
  }
  zel::RunDriver();
}
