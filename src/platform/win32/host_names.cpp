// What Windows calls the things the driver names in DOS form: a file's
// long path, as the user and the editors know it, and the line end of
// standard error.
#include <windows.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/standard_error.h"
#include "platform/win32/host.h"

namespace zel {

void WriteErrorHostPath(const DosName& path) {
  host::Resolved where = host::Resolve(std::string(path.Text(), path.Length()));
  if (where.error != dosOk || where.path.empty()) {
    WriteErrorText(path);
    return;
  }
  // The long form of what exists; a missing file keeps the form it has.
  char longPath[MAX_PATH * 4];
  DWORD n = GetLongPathNameA(where.path.c_str(), longPath, sizeof longPath);
  std::string shown = n > 0 && n < sizeof longPath ? std::string(longPath, n) : where.path;
  WriteErrorBytes(reinterpret_cast<const uint8_t*>(shown.data()), static_cast<uint16_t>(shown.size()));
}

const char* ErrorLineEnd() { return "\r\n"; }

}  // namespace zel
