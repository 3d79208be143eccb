#include "report/editor_lines.h"

#include "launch/text_helpers.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/standard_error.h"

namespace zel {

bool EditorLinesWanted() {
  LineText setting = GetEnvironment("ZEL_REPORT");
  UpperCaseText(setting);
  return setting.Equals("GNU");
}

void CheckReportForm() {
  LineText setting = GetEnvironment("ZEL_REPORT");
  if (!setting.IsEmpty() && !EditorLinesWanted()) HintUnknownReportForm(setting);
}

void StartEditorLine(const DosName& path, int32_t lineNumber) {
  WriteErrorHostPath(path);
  WriteErrorText(":");
  WriteErrorNumber(lineNumber);
  // The blank after "error:" stays when the message is empty: some
  // matchers want one there.
  WriteErrorText(": error: ");
}

void WriteEditorLine(const DosName& path, const LineText& message) {
  if (!EditorLinesWanted()) return;
  StartEditorLine(path, 1);
  WriteErrorText(message);
  EndErrorLine();
}

}  // namespace zel
