#include "platform/host_options.h"

#include "common/bounded_string.h"
#include "common/exit_codes.h"
#include "common/version.h"
#include "platform/dos_services.h"
#include "platform/standard_error.h"
#include "platform/text_file.h"

namespace zel {

void AnswerHostOption(const char* argument, const char* const* helpLines, uint16_t lineCount) {
  LineText given = argument;
  if (given.Equals("--help")) {
    for (uint16_t i = 0; i < lineCount; ++i) WriteHostLine(helpLines[i]);
  } else if (given.Equals("--version")) {
    WriteConsole(MessagePrefix());
    WriteConsole(" (Zelmor) ");
    WriteHostLine(versionText);
  } else {
    return;
  }
  EndProgram(haltSuccess);
}

}  // namespace zel
