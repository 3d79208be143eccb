// The ends of the run: the fatal end, and the way back to the directory the
// driver started in.
#include "flow/program_end.h"

#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"
#include "report/editor_lines.h"

namespace zel {

// A failure to get back is not reported: there is nobody left to tell.
void ReturnToStartDirectory() { ChangeDirectory(driverState.startDirectory); }

void ShowFatalMessage(const LineText& message) {
  if (message.IsEmpty()) return;
  WriteConsoleLineEnd();
  WriteConsole(message);
  WriteConsoleLineEnd();
}

void EndRun(uint16_t status) {
  ReturnToStartDirectory();
  EndProgram(status);
}

void FatalExit(const LineText& message, uint16_t status) {
  ShowFatalMessage(message);
  EndRun(status);
}

void FatalFileError(const LineText& message, const DosName& path) {
  ShowFatalMessage(message);
  WriteEditorLine(path, message);
  EndRun(haltDriverError);
}

}  // namespace zel
