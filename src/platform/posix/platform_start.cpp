// The start of the POSIX backend: the DOS view set up from the process's
// arguments, working directory and environment, the signal actions of the
// run, how many tools run at once (ZEL_JOBS), and the start directory's
// lock.
#include "platform/platform_start.h"

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/common/job_slots.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/standard_error.h"

namespace zel {

namespace {

// The processors this process may run on.
unsigned UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

}  // namespace

bool StartPlatform(int argc, char** argv) {
  std::string error;
  host::IgnoreBrokenPipes();
  host::IgnoreFileSizeLimit();
  uint16_t slots = 1;
  if (host::StartHost(argc, argv, error) && host::JobSlotsFrom(getenv("ZEL_JOBS"), UsableProcessors(), slots, error)) {
    host::SetJobSlots(slots);
    NameText start = CurrentDirectory();
    host::LockStartDirectory(std::string(start.Text(), start.Length()));
    return true;
  }
  StartMessageLine();
  WriteErrorText(error.c_str());
  EndErrorLine();
  return false;
}

}  // namespace zel
