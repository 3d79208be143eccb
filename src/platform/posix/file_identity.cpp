// A file's identity on a POSIX host: its device and inode.
#include <sys/stat.h>

#include <string>

#include "platform/common/dos_devices.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {

namespace {

bool StatusOfFile(const DosName& name, struct stat& status) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk || !where.exists || where.lastName.empty() || host::HasWildcards(where.lastName) ||
      host::DeviceNamed(where.lastName) != host::DosDevice::none) {
    return false;
  }
  return host::StatusOf(where, status) && !S_ISDIR(status.st_mode);
}

}  // namespace

bool SameFile(const DosName& one, const DosName& other) {
  struct stat first, second;
  return StatusOfFile(one, first) && StatusOfFile(other, second) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace zel
