// The open error report, kept at module level so that a stop of the include
// stack can write it out before the process ends.
#ifndef ZEL_REPORT_REPORT_FILE_H
#define ZEL_REPORT_REPORT_FILE_H

#include "platform/text_file.h"

namespace zel {

// The report being written by the listing converter; closed at all other
// times.
extern TextFile reportFile;

// Flushes and closes the report when it is open; does nothing otherwise.
void CloseReportFile();

}  // namespace zel

#endif
