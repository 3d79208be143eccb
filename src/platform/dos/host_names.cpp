// On DOS the host's names are the DOS names themselves.
#include "platform/standard_error.h"

namespace zel {

void WriteErrorHostPath(const DosName& path) { WriteErrorText(path); }

const char* ErrorLineEnd() { return "\r\n"; }

}  // namespace zel
