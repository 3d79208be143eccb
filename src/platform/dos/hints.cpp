// On DOS standard error is the console, whose output stays as it always
// was: the DOS backend gives no hints.
#include "platform/hints.h"

namespace zel {

void HintFileNotFound(const NameText&, const LineText&) {}
void HintSlashInFileName(const NameText&, bool) {}
void HintNoExtensionAdded(const NameText&) {}
void HintNameTooLong(const NameText&) {}
void HintCannotExecute(const NameText&, const DosName&, uint16_t) {}
void HintIncludeNotFollowed(const NameText&, const NameText&) {}
void HintUnknownReportForm(const LineText&) {}
void HintHostPathNotInView(const LineText&) {}

}  // namespace zel
