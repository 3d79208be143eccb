#include "support/win32/posix_compat.h"

#include <windows.h>

#include <string>

int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name) != nullptr) return 0;
  // The C library forgets a variable set empty; Windows keeps it.
  std::string entry = std::string(name) + "=" + value;
  _putenv(entry.c_str());
  return SetEnvironmentVariableA(name, value) ? 0 : -1;
}

int unsetenv(const char* name) {
  std::string entry = std::string(name) + "=";
  _putenv(entry.c_str());
  SetEnvironmentVariableA(name, nullptr);
  return 0;
}

int utimes(const char* path, const struct timeval times[2]) {
  HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  FILETIME stamps[2];
  for (int i = 0; i < 2; ++i) {
    unsigned long long ticks = (static_cast<unsigned long long>(times[i].tv_sec) + 11644473600ULL) * 10000000ULL;
    stamps[i].dwLowDateTime = static_cast<DWORD>(ticks);
    stamps[i].dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  }
  BOOL done = SetFileTime(file, nullptr, &stamps[0], &stamps[1]);
  CloseHandle(file);
  return done ? 0 : -1;
}
