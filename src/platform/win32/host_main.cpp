// The host's program entry: set up the DOS view, then run the driver. The
// items come from the command line exactly as Windows keeps it, since DOS
// splits it at blanks with no quoting.
#include <windows.h>
// windows.h names its own WriteConsole; the driver's console keeps its name.
#undef WriteConsole

#include <string>

#include "driver/program_flow.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"
#include "platform/win32/host.h"

namespace {

// The command line after the program's own name (quoted or not).
std::string CommandTail() {
  const char* line = GetCommandLineA();
  if (*line == '"') {
    ++line;
    while (*line != 0 && *line != '"') ++line;
    if (*line == '"') ++line;
  } else {
    while (static_cast<unsigned char>(*line) > 32) ++line;
  }
  return line;
}

}  // namespace

int main() {
  std::string tail = CommandTail();
  char name[] = "zel";
  char* argv[] = {name, &tail[0], nullptr};
  std::string error;
  if (!zel::host::StartHost(2, argv, error)) {
    // Nothing of the driver has run: say why, and end as its own errors do.
    zel::WriteConsole(error.c_str());
    zel::WriteConsoleLineEnd();
    zel::EndProgram(10000);
  }
  zel::RunDriver();
}
