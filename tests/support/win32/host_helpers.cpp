// The host side of the test helpers under Windows.
#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include "support/dos_test_helpers.h"

namespace zel {
namespace testing {

std::string HostWorkingDirectory() {
  char buffer[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : "?";
}

namespace {

bool IdentityOf(const std::string& directory, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE handle = CreateFileA(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(handle, &identity) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

bool WorksIn(const std::string& hostPath) {
  BY_HANDLE_FILE_INFORMATION here, there;
  return IdentityOf(HostWorkingDirectory(), here) && IdentityOf(hostPath, there) &&
         here.dwVolumeSerialNumber == there.dwVolumeSerialNumber && here.nFileIndexHigh == there.nFileIndexHigh &&
         here.nFileIndexLow == there.nFileIndexLow;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  const char* old = getenv("TZ");
  hadValue_ = old != nullptr;
  if (hadValue_) oldValue_ = old;
  setenv("TZ", zone, 1);
  _tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (hadValue_) {
    setenv("TZ", oldValue_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  _tzset();
}

}  // namespace testing
}  // namespace zel
