#include "dosrun/usage.h"

#include "common/exit_codes.h"
#include "platform/dos_services.h"
#include "platform/host_options.h"
#include "platform/standard_error.h"
#include "platform/text_file.h"

namespace zel {

namespace {

const char* const usageLines[] = {
    "usage: dosrun PROGRAM [ARGUMENTS]",
    "",
    "Runs one DOS program (or a host program) over the DOS view that zel gives",
    "its tools, its output as it writes it, and ends with its exit status: 16 when",
    "it did not end normally or could not be started.",
    "",
    "PROGRAM is a host path to a file on one of the DOS drives (./MAIN.EXE,",
    "~/dos/QB/LINK.EXE), or a DOS name (LINK, C:\\QB\\LINK.EXE) found as DOS finds",
    "a command: NAME.COM, NAME.EXE, then NAME.BAT, in the current directory, then",
    "along PATH.",
    "",
    "Environment:",
    "  ZEL_DRIVES   the DOS drives on Linux, as C=/srv/dos;D=/mnt/src; unset, C: is",
    "               the directory dosrun starts in and Z: is /",
    "  ZEL_HOST_EXEC",
    "               host directories whose programs DOS programs may start;",
    "               unset, DOS programs start no host program",
    "  ZEL_DOS_VERSION",
    "               the DOS version DOS programs are told, as 3.30; unset, 5.00",
    "  PATH         where programs are found (a host PATH is translated through the",
    "               drives)",
    "  COMSPEC      the command interpreter, for batch files",
    "",
    "The whole of it: man dosrun",
};

}  // namespace

void TakeDosRunOption(const char* argument) {
  AnswerHostOption(argument, usageLines, sizeof usageLines / sizeof usageLines[0]);
}

void DosRunUsageError() {
  for (const char* line : usageLines) {
    WriteErrorText(line);
    EndErrorLine();
  }
  EndProgram(haltDriverError);
}

}  // namespace zel
