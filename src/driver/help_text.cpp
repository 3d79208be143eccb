// zel's help: the command line, the options, the environment and the exit
// status, in a screen's worth, with the manual page for the rest.
#include "driver/help_text.h"

#include "common/exit_codes.h"
#include "platform/dos_services.h"
#include "platform/host_options.h"
#include "platform/text_file.h"

namespace zel {

namespace {

const char* const helpLines[] = {
    "usage: zel [options] [sources] [objects] [libraries]",
    "           [/link [libraries] [linkoptions]] [/run [arguments]]",
    "",
    "Builds a BASIC program for DOS: compiles each BASIC source (.BAS) and",
    "assembler source (.ASM) that is out of date with BC and MASM, links the",
    "objects with LINK and, after /RUN, runs the program. DOS tools run in zel's",
    "own DOS machine.",
    "",
    "Arguments are separated by blanks or commas and upper-cased; a name without",
    "a dot gets .BAS. \"/\" starts an option: directories are separated by \"\\\",",
    "quoted for the shell ('SRC\\APP').",
    "",
    "Options:",
    "  /B           build every source, whatever the file dates",
    "  /C           compile only: no link",
    "  //  --       forget the compile options given so far",
    "  /OPT-        take the option /OPT out again",
    "  /Tfile       write the error report to file instead of standard output",
    "  /LINK        the rest of the line is for LINK (libraries, link options;",
    "               /M asks for a map file)",
    "  /RUN         run the program after the build; the rest of the line is",
    "               its arguments",
    "  #            the rest of the line is a comment",
    "  Other options go to BC (before /LINK) or LINK (after it) as written; -X",
    "  is /X. ZEL.CFG in the current directory holds arguments for every build.",
    "  --help       this text",
    "  --version    the version",
    "",
    "Environment:",
    "  ZEL_DRIVES   the DOS drives on Linux, as C=/srv/dos;D=/mnt/src; unset,",
    "               C: is the directory zel starts in and Z: is /",
    "  ZEL_REPORT   gnu: each error also on standard error as",
    "               FILE:LINE: error: MESSAGE, for editors",
    "  ZEL_JOBS     how many tools may run at once; unset, as many as the cores",
    "               zel may use",
    "  ZEL_HOST_EXEC",
    "               host directories whose programs DOS programs may start;",
    "               unset, DOS programs start no host program",
    "  ZEL_DOS_VERSION",
    "               the DOS version DOS programs are told, as 3.30; unset, 5.00",
    "  PATH         where sources and tools are found (a host PATH is",
    "               translated through the drives)",
    "  LIB          where libraries are found",
    "  INCLUDE      where the files that sources include are found",
    "  COMSPEC      the command interpreter, for batch files",
    "",
    "Exit status: 0 when all is built (and the program after /RUN ended with 0);",
    "16 for zel's own errors; otherwise the exit status of the tool that failed.",
    "",
    "The whole of it: man zel",
};

}  // namespace

void TakeHostOption(const char* argument) {
  AnswerHostOption(argument, helpLines, sizeof helpLines / sizeof helpLines[0]);
}

}  // namespace zel
