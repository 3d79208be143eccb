// Starting a child process, as every start of the Windows backend does.
#ifndef ZEL_PLATFORM_WIN32_PROCESS_START_H
#define ZEL_PLATFORM_WIN32_PROCESS_START_H

#include <windows.h>

namespace zel {
namespace host {

// CreateProcessA with handles inherited, which Wine, busy with many
// processes starting at once, now and then fails with ERROR_INTERNAL_ERROR
// where the same start a moment later goes through: that error alone is
// tried again, a few times. False with GetLastError() set as CreateProcessA
// leaves it.
bool StartProcess(const char* program, char* commandLine, DWORD flags, void* environment, const char* directory,
                  STARTUPINFOA* startup, PROCESS_INFORMATION* child);

}  // namespace host
}  // namespace zel

#endif
