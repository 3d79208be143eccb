// Host paths on the command line: any name with a slash, made absolute
// against the host working directory and named through the drive map.
#include "platform/host_paths.h"

#include <unistd.h>

#include <string>

#include "platform/common/hint_texts.h"
#include "platform/posix/host.h"

namespace zel {

bool IsHostPath(const LineText& argument) { return argument.FindByte('/') != 0; }

bool DosPathOfHostPath(const LineText& argument, DosName& path) {
  std::string written = host::Text(argument);
  if (written.empty()) return false;
  if (written[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    written = std::string(cwd) + "/" + written;
  }
  std::string dos;
  if (!host::DosPathOfHost(written, dos)) return false;
  path = DosName(dos.c_str());
  return true;
}

}  // namespace zel
