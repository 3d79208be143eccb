// The start of the POSIX backend: the DOS view set up from the process's
// arguments, working directory and environment.
#include "platform/platform_start.h"

#include <string>

#include "platform/posix/host.h"
#include "platform/text_file.h"

namespace zel {

bool StartPlatform(int argc, char** argv) {
  std::string error;
  if (host::StartHost(argc, argv, error)) return true;
  WriteConsole(error.c_str());
  WriteConsoleLineEnd();
  return false;
}

}  // namespace zel
