// A child for tests: appends what it was given (working directory, CMDLINE,
// arguments) to the host file named by ZEL_RECORD, then ends as told by
// ZEL_EXIT (an exit code) or ZEL_SIGNAL (a signal number). With ZEL_SAY set,
// it also writes that text and a line feed to standard output.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* record = getenv("ZEL_RECORD");
  if (record != nullptr) {
    FILE* out = fopen(record, "a");
    if (out != nullptr) {
      char cwd[4096];
      const char* cmdline = getenv("CMDLINE");
      fprintf(out, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
      fprintf(out, "cmdline=[%s]\n", cmdline ? cmdline : "(unset)");
      fprintf(out, "argc=%d\n", argc - 1);
      for (int i = 1; i < argc; ++i) fprintf(out, "arg%d=[%s]\n", i, argv[i]);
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
  return code != nullptr ? atoi(code) : 0;
}
