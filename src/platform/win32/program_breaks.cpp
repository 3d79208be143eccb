// The console events that end a run while a DOS program runs in the
// machine: caught and handed on, so that the machine ends the program as
// the event ends a host child (Ctrl-C and Ctrl-Break from the console; the
// console closed, the user logging off, the system shutting down), and the
// driver goes on to report it.
//
// Windows calls the handler on a thread of its own. After a close, log-off
// or shut-down event it ends the process as soon as the handler returns,
// so the handler then holds on for a few seconds (as long as Windows
// allows), in which the program ends and the driver reports and ends the
// process itself.
#include <windows.h>

#include <atomic>

#include "platform/program_services.h"

namespace zel {

namespace {

std::atomic<void (*)(bool)> handler{nullptr};
constexpr DWORD graceMilliseconds = 4000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  void (*onStop)(bool) = handler.load();
  if (onStop == nullptr) return FALSE;  // the driver's own handling
  bool byCtrlC = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  onStop(byCtrlC);
  if (!byCtrlC) Sleep(graceMilliseconds);
  return TRUE;
}

}  // namespace

void WatchBreaks(void (*onStop)(bool byCtrlC)) {
  handler.store(onStop);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void StopWatchingBreaks() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  handler.store(nullptr);
}

}  // namespace zel
