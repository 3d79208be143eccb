// One run at a time in a start directory. Two runs there would share the
// response file ZEL.$$$ (and often the objects): one would link the other's
// objects. A run takes an advisory lock on the start directory itself, so
// that no file of the driver's is left in the user's directory and the host
// drops the lock when the run and everything it started have ended, in any
// way, killed included. A second run waits for the first.
//
// A run started from inside a run (a batch tool or the built program that
// calls zel again) must not wait for the run that started it: it would wait
// for ever. So the locked descriptor is handed down to the children, and
// ZEL_RUN_LOCK names the descriptors of the runs a process stands inside
// ("5" or "5,7"). A run whose start directory is one of those directories
// is such a run: its ancestor holds the lock on its behalf.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/host.h"
#include "platform/standard_error.h"

namespace zel {
namespace host {

namespace {

constexpr const char* lockVariable = "ZEL_RUN_LOCK";

int lockedDirectory = -1;

bool SameDirectory(int descriptor, const struct stat& want) {
  struct stat got;
  return fstat(descriptor, &got) == 0 && S_ISDIR(got.st_mode) && got.st_dev == want.st_dev &&
         got.st_ino == want.st_ino;
}

// True when an inherited descriptor of ZEL_RUN_LOCK stands for the start
// directory: a run that started this one holds its lock.
bool InsideARunOf(const struct stat& start) {
  const char* list = getenv(lockVariable);
  if (list == nullptr) return false;
  for (const std::string& item : SplitAt(list, ',')) {
    char* end = nullptr;
    long descriptor = strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != 0 || descriptor < 3 || descriptor > 65535) continue;
    if (SameDirectory(static_cast<int>(descriptor), start)) return true;
  }
  return false;
}

// The children stand inside this run too.
void HandDown(int descriptor) {
  const char* list = getenv(lockVariable);
  std::string value = list != nullptr && list[0] != 0 ? std::string(list) + "," : std::string();
  value += std::to_string(descriptor);
  setenv(lockVariable, value.c_str(), 1);
}

}  // namespace

void LockStartDirectory(const std::string& dosDirectory) {
  if (lockedDirectory >= 0) close(lockedDirectory);
  lockedDirectory = -1;
  // Not closed on exec: the children keep the lock with the run.
  int descriptor = open(".", O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;  // a directory that cannot be opened is not shared either
  struct stat start;
  if (fstat(descriptor, &start) != 0 || InsideARunOf(start)) {
    close(descriptor);
    return;
  }
  lockedDirectory = descriptor;
  HandDown(descriptor);
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  StartMessageLine();
  WriteErrorText("Waiting for the run under way in ");
  WriteErrorText(dosDirectory.c_str());
  WriteErrorText(" to end");
  EndErrorLine();
  while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace host
}  // namespace zel
