#include "driver/program_flow.h"

#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

void ShowUsage() {
  WriteConsoleLineEnd();
  WriteConsole("--- Zelmor ---  v1.00");
  WriteConsoleLineEnd();
  WriteConsoleLineEnd();
  WriteConsole("usage: ZEL [options] [sourcefiles] [objfiles] [libraries]");
  WriteConsoleLineEnd();
  WriteConsole("           [/link [libraries] [linkoptions]] [/run [options]]");
  WriteConsoleLineEnd();
  EndProgram(haltDriverError);
}

void ReturnToStartDirectory() { ChangeDirectory(driverState.startDirectory); }

void FatalExit(const LineText& message, uint16_t status) {
  LineText text = message;
  if (!text.IsEmpty()) {
    WriteConsoleLineEnd();
    WriteConsole(text);
    WriteConsoleLineEnd();
  }
  ReturnToStartDirectory();
  EndProgram(status);
}

// The skeleton's entry: the argument scanner and the build come next.
void RunDriver() {
  driverState.startDirectory = CurrentDirectory();
  ShowUsage();
}

}  // namespace zel
