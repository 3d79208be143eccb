// The console events that end a run while a DOS program runs in the
// machine: caught and handed on, so that the machine ends the program as
// the event ends a host child (Ctrl-C and Ctrl-Break from the console; the
// console closed, the user logging off, the system shutting down), and the
// driver goes on to report it.
//
// Windows calls the handler on a thread of its own, while the machine's
// thread may wait in a read of the console or a pipe that would keep the
// program from its end: that wait is cancelled, again and again until the
// program has ended (it may have been just about to wait). After a close,
// log-off or shut-down event Windows ends the process as soon as the
// handler returns, so the handler then holds on for a few seconds (as long
// as Windows allows), in which the driver reports and ends the process
// itself.
#include <windows.h>

#include <atomic>

#include "platform/program_services.h"

namespace zel {

namespace {

std::atomic<void (*)(bool)> handler{nullptr};
std::atomic<unsigned> watch{0};  // which program's watch is on, 0 none
HANDLE machineThread = nullptr;

constexpr DWORD graceMilliseconds = 4000;
constexpr DWORD cancelEveryMilliseconds = 20;
constexpr DWORD cancelForMilliseconds = 2000;

// Cancels the machine's waits for as long as this program's watch is on.
void CancelWaits(unsigned program) {
  for (DWORD waited = 0; waited < cancelForMilliseconds && watch.load() == program;
       waited += cancelEveryMilliseconds) {
    CancelSynchronousIo(machineThread);
    Sleep(cancelEveryMilliseconds);
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  unsigned program = watch.load();
  void (*onStop)(bool) = handler.load();
  if (onStop == nullptr || program == 0) return FALSE;  // the driver's own handling
  bool byCtrlC = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  onStop(byCtrlC);
  CancelWaits(program);
  if (!byCtrlC) Sleep(graceMilliseconds);
  return TRUE;
}

}  // namespace

void WatchBreaks(void (*onStop)(bool byCtrlC)) {
  if (machineThread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &machineThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
  }
  static unsigned programs = 0;
  handler.store(onStop);
  watch.store(++programs == 0 ? ++programs : programs);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void StopWatchingBreaks() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  watch.store(0);
  handler.store(nullptr);
}

}  // namespace zel
