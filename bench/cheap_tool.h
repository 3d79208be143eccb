// What the cheap stand-in tools of the benchmark share: writing a small
// file under a name taken from their argument, with nothing but system
// calls, after as much processor time as BENCH_WORK_MS asks for (none when
// it is unset), which stands for a real tool's work.
#ifndef ZEL_BENCH_CHEAP_TOOL_H
#define ZEL_BENCH_CHEAP_TOOL_H

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

namespace bench {

// The bytes of `text` up to the first `stop` byte (or its end), followed by
// `extension`, as a file name in `name` (of `size` bytes). False when it
// does not fit or is empty.
inline bool NameFrom(const char* text, char stop, const char* extension, char* name, size_t size) {
  size_t length = 0;
  while (text[length] != 0 && text[length] != stop) ++length;
  size_t extensionLength = strlen(extension);
  if (length == 0 || length + extensionLength + 1 > size) return false;
  memcpy(name, text, length);
  memcpy(name + length, extension, extensionLength + 1);
  return true;
}

// Spends BENCH_WORK_MS milliseconds of the processor's time (of this
// process, whatever else the machine runs).
inline void SpendWork() {
  const char* asked = getenv("BENCH_WORK_MS");
  if (asked == nullptr) return;
  long nanoseconds = atol(asked) * 1000000L;
  timespec start, now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  volatile unsigned long spin = 0;
  do {
    for (int i = 0; i < 10000; ++i) spin = spin + static_cast<unsigned long>(i);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < nanoseconds);
}

// Creates or empties the file and writes a few bytes into it, after the
// tool's work.
inline bool WriteSmallFile(const char* name, const char* contents) {
  SpendWork();
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  size_t length = strlen(contents);
  bool ok = write(fd, contents, length) == static_cast<ssize_t>(length);
  return close(fd) == 0 && ok;
}

}  // namespace bench

#endif
