// A file's identity on Windows: its volume's serial number and its index
// on the volume.
#include <windows.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

bool IdentityOf(const DosName& name, BY_HANDLE_FILE_INFORMATION& identity) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk || where.lastName.empty() || host::HasWildcards(where.lastName)) return false;
  HANDLE file = CreateFileA(where.path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(file, &identity) != 0 &&
               (identity.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return known;
}

}  // namespace

bool SameFile(const DosName& one, const DosName& other) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return IdentityOf(one, first) && IdentityOf(other, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace zel
