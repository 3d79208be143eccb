// The start of the Win32 backend. The command-line items come from the
// command line exactly as Windows keeps it, since DOS splits it at blanks
// with no quoting; the C runtime's own split of it is not used.
#include "platform/platform_start.h"

#include <windows.h>
// windows.h names its own WriteConsole; the driver's console keeps its name.
#undef WriteConsole

#include <string>

#include "platform/common/job_slots.h"
#include "platform/text_file.h"
#include "platform/win32/dos_worker.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

// The command line after the program's own name (quoted or not).
std::string CommandTail() {
  const char* line = GetCommandLineA();
  if (*line == '"') {
    ++line;
    while (*line != 0 && *line != '"') ++line;
    if (*line == '"') ++line;
  } else {
    while (static_cast<unsigned char>(*line) > 32) ++line;
  }
  return line;
}

// The processors this process may run on.
unsigned UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

}  // namespace

bool StartPlatform(int, char**) {
  host::ServeAsDosWorker();  // a child of the driver's that runs one DOS program ends there
  std::string tail = CommandTail();
  char name[] = "zel";
  char* argv[] = {name, &tail[0], nullptr};
  std::string error;
  std::string jobs(GetEnvironmentVariableA("ZEL_JOBS", nullptr, 0), '\0');
  if (!jobs.empty()) jobs.resize(GetEnvironmentVariableA("ZEL_JOBS", &jobs[0], static_cast<DWORD>(jobs.size())));
  uint16_t slots = 1;
  if (host::StartHost(2, argv, error) && host::JobSlotsFrom(jobs.c_str(), UsableProcessors(), slots, error)) {
    host::SetJobSlots(slots);
    return true;
  }
  WriteConsole(error.c_str());
  WriteConsoleLineEnd();
  return false;
}

}  // namespace zel
