// The error lines in the form that editors read: "FILE:LINE: error:
// MESSAGE", with the host's own name of the file. With ZEL_REPORT=gnu in
// the environment, each report line, and each error of the assembler or of
// the driver that names a file, is also written so on standard error; the
// console keeps its DOS-form lines as they are.
#ifndef ZEL_REPORT_EDITOR_LINES_H
#define ZEL_REPORT_EDITOR_LINES_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// True when ZEL_REPORT is "gnu" (in any case).
bool EditorLinesWanted();

// Says on standard error, where the host has hints, that ZEL_REPORT is set
// to a form that is not known and so ignored. Done once, at the start.
void CheckReportForm();

// Starts the line about line `lineNumber` of the file with the full DOS
// path `path`; the message follows with WriteErrorText, and EndErrorLine
// ends it (platform/standard_error.h).
void StartEditorLine(const DosName& path, int32_t lineNumber);

// The line of an error about a whole file, put at its line 1, when
// ZEL_REPORT asks for such lines; nothing otherwise.
void WriteEditorLine(const DosName& path, const LineText& message);

}  // namespace zel

#endif
