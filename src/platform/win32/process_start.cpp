#include "platform/win32/process_start.h"

namespace zel {
namespace host {

bool StartProcess(const char* program, char* commandLine, DWORD flags, void* environment, const char* directory,
                  STARTUPINFOA* startup, PROCESS_INFORMATION* child) {
  const int attempts = 5;
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessA(program, commandLine, nullptr, nullptr, TRUE, flags, environment, directory, startup, child)) {
      return true;
    }
    DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == attempts) {
      SetLastError(error);
      return false;
    }
    Sleep(50 * attempt);
  }
}

}  // namespace host
}  // namespace zel
