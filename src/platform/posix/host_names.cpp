// What the POSIX host calls the things the driver names in DOS form: a
// file's host path, and the line end of standard error.
#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/standard_error.h"

namespace zel {

void WriteErrorHostPath(const DosName& path) {
  host::Resolved where = host::Resolve(std::string(path.Text(), path.Length()));
  // A path the view cannot take to the host is shown as DOS has it.
  if (where.error != dosOk || where.hostPath.empty()) {
    WriteErrorText(path);
    return;
  }
  WriteErrorBytes(reinterpret_cast<const uint8_t*>(where.hostPath.data()),
                  static_cast<uint16_t>(where.hostPath.size()));
}

const char* ErrorLineEnd() { return "\n"; }

}  // namespace zel
