#include "report/report_file.h"

namespace zel {

TextFile reportFile = {};

void CloseReportFile() {
  if (reportFile.mode != TextMode::closed) CloseTextFile(reportFile);
}

}  // namespace zel
