// The start of the POSIX backend for dosrun: the DOS view and the signal
// actions of StartPlatform, without the lock on the start directory.
#include <string>

#include "platform/platform_start.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"

namespace zel {

bool StartPlatformForProgram(int argc, char** argv) {
  std::string error;
  host::IgnoreBrokenPipes();
  if (host::StartHost(argc, argv, error)) return true;
  WriteConsole(error.c_str());
  WriteConsoleLineEnd();
  return false;
}

}  // namespace zel
