// The signals that end a run while a DOS program runs in the machine:
// caught and handed on, so that the machine ends the program as the signal
// ends a host child (Ctrl-C and quit from the terminal, an end or hang-up
// from the system), and the driver goes on to report it. The driver's own
// actions come back afterwards. A wait of the machine for its console
// (a program reading standard input that stays open) ends at such a signal.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_services.h"

namespace zel {

namespace {

constexpr int watched[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction previous[sizeof watched / sizeof watched[0]];
void (*handler)(bool) = nullptr;

// Whether a read or write of the standard handles (0-2) can wait at all:
// a pipe, a socket or a terminal can, a file or /dev/null cannot. Known
// once per watch, so that the console calls of a program writing to a file
// cost no look each.
int standardMayWait[3] = {-1, -1, -1};

bool MayWait(int32_t handle) {
  if (handle >= 0 && handle < 3 && standardMayWait[handle] >= 0) return standardMayWait[handle] != 0;
  struct stat info;
  bool may = fstat(handle, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(handle);
  if (handle >= 0 && handle < 3) standardMayWait[handle] = may ? 1 : 0;
  return may;
}

void OnSignal(int number) {
  int savedErrno = errno;
  if (handler != nullptr) handler(number == SIGINT || number == SIGQUIT);
  errno = savedErrno;
}

}  // namespace

void WatchBreaks(void (*onStop)(bool byCtrlC)) {
  handler = onStop;
  for (int& may : standardMayWait) may = -1;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof watched / sizeof watched[0]; ++i) sigaction(watched[i], &action, &previous[i]);
}

bool WaitForHandle(int32_t handle, bool forWriting, const volatile bool& stop) {
  if (stop) return false;
  if (!MayWait(handle)) return true;
  struct pollfd wanted = {handle, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  int now = poll(&wanted, 1, 0);
  // Ready, or failed as the call itself will; a signal in the look (EINTR)
  // is seen below.
  if (now > 0 || (now < 0 && errno != EINTR)) return true;
  // The watched signals are held back between the look at `stop` and the
  // wait, which lets them in: one that comes in between ends the wait.
  sigset_t held, before;
  sigemptyset(&held);
  for (int number : watched) sigaddset(&held, number);
  sigprocmask(SIG_BLOCK, &held, &before);
  bool ready = false;
  while (!stop) {
    int got = ppoll(&wanted, 1, nullptr, &before);
    if (got > 0 || (got < 0 && errno != EINTR)) {
      ready = true;
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return ready;
}

void StopWatchingBreaks() {
  for (size_t i = 0; i < sizeof watched / sizeof watched[0]; ++i) sigaction(watched[i], &previous[i], nullptr);
  handler = nullptr;
}

}  // namespace zel
