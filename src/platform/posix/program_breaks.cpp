// The signals that end a run while a DOS program runs in the machine:
// caught and handed on, so that the machine ends the program as the signal
// ends a host child (Ctrl-C and quit from the terminal, an end or hang-up
// from the system), and the driver goes on to report it. The driver's own
// actions come back afterwards.
#include <signal.h>

#include "platform/program_services.h"

namespace zel {

namespace {

constexpr int watched[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction previous[sizeof watched / sizeof watched[0]];
void (*handler)(bool) = nullptr;

void OnSignal(int number) {
  if (handler != nullptr) handler(number == SIGINT || number == SIGQUIT);
}

}  // namespace

void WatchBreaks(void (*onStop)(bool byCtrlC)) {
  handler = onStop;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof watched / sizeof watched[0]; ++i) sigaction(watched[i], &action, &previous[i]);
}

void StopWatchingBreaks() {
  for (size_t i = 0; i < sizeof watched / sizeof watched[0]; ++i) sigaction(watched[i], &previous[i], nullptr);
  handler = nullptr;
}

}  // namespace zel
