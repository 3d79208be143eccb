// Ctrl-C while a DOS program runs in the machine: SIGINT is caught and
// handed on, so that the machine ends the program as the signal ends a host
// child, and the driver goes on to report it.
#include <signal.h>

#include "platform/program_services.h"

namespace zel {

namespace {

void (*handler)() = nullptr;
struct sigaction previous;

void OnSignal(int) {
  if (handler != nullptr) handler();
}

}  // namespace

void WatchBreaks(void (*onBreak)()) {
  handler = onBreak;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);
}

void StopWatchingBreaks() {
  sigaction(SIGINT, &previous, nullptr);
  handler = nullptr;
}

}  // namespace zel
