// The start of the POSIX backend: the DOS view set up from the process's
// arguments, working directory and environment, the signal actions of the
// run, and the start directory's lock.
#include "platform/platform_start.h"

#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/standard_error.h"

namespace zel {

bool StartPlatform(int argc, char** argv) {
  std::string error;
  host::IgnoreBrokenPipes();
  host::IgnoreFileSizeLimit();
  if (host::StartHost(argc, argv, error)) {
    NameText start = CurrentDirectory();
    host::LockStartDirectory(std::string(start.Text(), start.Length()));
    return true;
  }
  StartMessageLine();
  WriteErrorText(error.c_str());
  EndErrorLine();
  return false;
}

}  // namespace zel
