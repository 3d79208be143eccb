// What DOS programs may do with host programs. A DOS program creates,
// replaces, cuts and renames files in the drives, and its EXEC names any
// file there; a host program it could make or start would run with the
// user's rights and reach all of the host. So:
//   - a file a DOS program creates, writes, cuts or renames loses its
//     execute permissions: no DOS program makes a host program, nor turns
//     one the user put in a drive into another;
//   - a DOS program starts a host program only when the program file (its
//     links followed) lies in a directory the user named in ZEL_HOST_EXEC,
//     a ':'-separated list of host directories; without it, none.
// The driver's own tool runs are not DOS programs' EXECs: this is no rule
// for them.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/program_services.h"

namespace zel {

namespace {

constexpr mode_t executeBits = S_IXUSR | S_IXGRP | S_IXOTH;

bool RealPath(const std::string& path, std::string& real) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return false;
  real = buffer;
  return true;
}

}  // namespace

void ClearExecuteBits(int32_t handle) {
  struct stat info;
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & executeBits) != 0) {
    fchmod(handle, info.st_mode & 07777 & ~executeBits);
  }
}

namespace host {

void ClearExecuteBitsAt(const std::string& hostPath) {
  struct stat info;
  // A link keeps no permissions of its own: its target is no file the
  // program changed.
  if (lstat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & executeBits) != 0) {
    chmod(hostPath.c_str(), info.st_mode & 07777 & ~executeBits);
  }
}

}  // namespace host

bool DosProgramsMayStart(const DosName& path) {
  const char* allowed = getenv("ZEL_HOST_EXEC");
  if (allowed == nullptr || *allowed == 0) return false;
  host::Resolved where = host::Resolve(std::string(path.Text(), path.Length()));
  std::string program;
  if (where.error != dosOk || !where.exists || !RealPath(where.hostPath, program)) return false;
  std::string directory = program.substr(0, program.rfind('/'));
  if (directory.empty()) directory = "/";
  for (const std::string& element : host::SplitAt(allowed, ':')) {
    std::string listed;
    if (!element.empty() && element[0] == '/' && RealPath(element, listed) && listed == directory) return true;
  }
  return false;
}

}  // namespace zel
