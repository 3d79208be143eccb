// The usage text the driver shows when it is given nothing to build.
#include "driver/usage.h"

#include "common/exit_codes.h"
#include "common/version.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

void ShowUsage() {
  WriteConsoleLineEnd();
  WriteConsole("--- Zelmor ---  v");
  WriteConsole(versionText);
  WriteConsoleLineEnd();
  WriteConsoleLineEnd();
  WriteConsole("usage: ZEL [options] [sourcefiles] [objfiles] [libraries]");
  WriteConsoleLineEnd();
  WriteConsole("           [/link [libraries] [linkoptions]] [/run [options]]");
  WriteConsoleLineEnd();
  EndProgram(haltDriverError);
}

}  // namespace zel
