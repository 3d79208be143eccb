// The console events that end a run while a DOS program runs in the
// machine: caught and handed on, so that the machine ends the program as
// the event ends a host child (Ctrl-C and Ctrl-Break from the console; the
// console closed, the user logging off, the system shutting down), and the
// driver goes on to report it.
//
// Windows calls the handler on a thread of its own, while the machine's
// thread may wait in a read or write of its standard handles (a console
// or a pipe), which Windows gives no way to wait for beside an event: the
// call itself waits, and a stop cancels it. The handler cancels only a
// call that began before its stop came; a read about to begin while the
// machine has a stop to take does not begin (BeginWaitingCall), and a
// cancelled call gives what it moved (file_handles.cpp). A call the machine
// makes after taking the stop is never cancelled: a program with a Ctrl-C
// handler of its own reads on. After a close, log-off or shut-down event
// Windows ends the process as soon as the handler returns, so the handler
// then holds on for a few seconds (as long as Windows allows), in which
// the driver reports and ends the process itself.
#include <windows.h>

#include <atomic>

#include "platform/program_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

std::atomic<void (*)(bool)> handler{nullptr};
std::atomic<unsigned> watch{0};  // which program's watch is on, 0 none
HANDLE machineThread = nullptr;
// The stops handed to the machine; the machine's own flag for them (the
// one its waits look at, the same for every wait of a run); the call on a
// standard handle under way, as the stops given when it began plus one
// (0: none).
std::atomic<unsigned> stopsGiven{0};
std::atomic<const volatile bool*> machineStop{nullptr};
std::atomic<unsigned> callUnderWay{0};

constexpr DWORD graceMilliseconds = 4000;
constexpr DWORD cancelEveryMilliseconds = 20;
constexpr DWORD cancelForMilliseconds = 2000;

// Cancels a call of the machine that began before this stop, again and
// again, since it may be just about to begin, for as long as this
// program's watch is on.
void CancelWaits(unsigned program, unsigned stop) {
  for (DWORD waited = 0; waited < cancelForMilliseconds && watch.load() == program;
       waited += cancelEveryMilliseconds) {
    unsigned call = callUnderWay.load();
    if (call != 0 && call - 1 < stop) CancelSynchronousIo(machineThread);
    Sleep(cancelEveryMilliseconds);
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  unsigned program = watch.load();
  void (*onStop)(bool) = handler.load();
  if (onStop == nullptr || program == 0) return FALSE;  // the driver's own handling
  bool byCtrlC = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  onStop(byCtrlC);
  // Counted after the machine's flag is set: a call that begins knowing
  // of this stop sees the flag too, and does not begin.
  unsigned stop = ++stopsGiven;
  CancelWaits(program, stop);
  if (!byCtrlC) Sleep(graceMilliseconds);
  return TRUE;
}

}  // namespace

namespace host {

bool StopWaitingToBeTaken() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  const volatile bool* stop = machineStop.load();
  return stop != nullptr && *stop;
}

bool BeginWaitingCall(bool writing) {
  callUnderWay.store(stopsGiven.load() + 1);
  if (!StopWaitingToBeTaken()) return true;
  // A write goes on (it may be the machine's own message), cancelled by
  // any stop so far should it wait.
  callUnderWay.store(writing ? 1 : 0);
  return writing;
}

void EndWaitingCall() { callUnderWay.store(0); }

}  // namespace host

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

// Windows cannot wait for a console or an anonymous pipe beside an event,
// so the call itself waits (above): here the stop is only looked at.
bool WaitForHandle(int32_t, bool, const volatile bool& stop) {
  machineStop.store(&stop);
  return !stop;
}

void StopWatchingBreaks() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  watch.store(0);
  handler.store(nullptr);
  machineStop.store(nullptr);
}

}  // namespace zel
