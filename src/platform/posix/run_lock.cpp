// One run at a time in a start directory. Two runs there would share the
// response file ZEL.$$$ (and often the objects): one would link the other's
// objects. A run takes an advisory lock on the start directory itself, a
// descriptor of it that no child inherits, so that no file of the driver's
// is left in the user's directory and the host drops the lock when the run
// ends in any way, killed included. A second run waits for the first.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/standard_error.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

int lockedDirectory = -1;

}  // namespace

void LockStartDirectory(const std::string& dosDirectory) {
  if (lockedDirectory >= 0) close(lockedDirectory);
  lockedDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockedDirectory < 0) return;  // a directory that cannot be opened is not shared either
  if (flock(lockedDirectory, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
  WriteErrorText("zel: Waiting for the run under way in ");
  WriteErrorText(dosDirectory.c_str());
  WriteErrorText(" to end");
  EndErrorLine();
  while (flock(lockedDirectory, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace host
}  // namespace zel
