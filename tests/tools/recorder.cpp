// A child for tests: appends what it was given (working directory, CMDLINE,
// arguments) to the host file named by ZEL_RECORD, then ends as told by
// ZEL_EXIT (an exit code, decimal or 0x hexadecimal) or ZEL_SIGNAL (a
// signal number). With ZEL_SAY set, it also writes that text and a line
// feed to standard output; with ZEL_RECORD_SCRATCH set, it records its
// TEMP and TMP. On Windows it records its whole command line too;
// on POSIX hosts, with ZEL_RECORD_SIGNALS set, the signals of a terminal
// and of a pipe that it was started to ignore.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
  const char* record = getenv("ZEL_RECORD");
  if (record != nullptr) {
    FILE* out = fopen(record, "a");
    if (out != nullptr) {
      char cwd[4096];
      const char* cmdline = getenv("CMDLINE");
      fprintf(out, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
#ifdef _WIN32
      fprintf(out, "line=[%s]\n", GetCommandLineA());
#endif
      fprintf(out, "cmdline=[%s]\n", cmdline ? cmdline : "(unset)");
      if (getenv("ZEL_RECORD_SCRATCH") != nullptr) {
        const char* temp = getenv("TEMP");
        const char* tmp = getenv("TMP");
        fprintf(out, "scratch=[%s] [%s]\n", temp ? temp : "(unset)", tmp ? tmp : "(unset)");
      }
      fprintf(out, "argc=%d\n", argc - 1);
      for (int i = 1; i < argc; ++i) fprintf(out, "arg%d=[%s]\n", i, argv[i]);
#ifndef _WIN32
      if (getenv("ZEL_RECORD_SIGNALS") != nullptr) {
        fprintf(out, "ignored=");
        const struct {
          int number;
          const char* name;
        } signals[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGQUIT, "QUIT"}, {SIGPIPE, "PIPE"}, {SIGTERM, "TERM"}};
        for (const auto& each : signals) {
          struct sigaction action;
          if (sigaction(each.number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            fprintf(out, " %s", each.name);
          }
        }
        fprintf(out, "\n");
      }
#endif
      fclose(out);
    }
  }
  const char* say = getenv("ZEL_SAY");
  if (say != nullptr) {
    fputs(say, stdout);
    fputc('\n', stdout);
    fflush(stdout);
  }
  const char* sig = getenv("ZEL_SIGNAL");
  if (sig != nullptr) raise(atoi(sig));
  const char* code = getenv("ZEL_EXIT");
  // strtoul: a Windows exit code past 255 (0xC0000005) can be asked for too.
  return code != nullptr ? static_cast<int>(strtoul(code, nullptr, 0)) : 0;
}
