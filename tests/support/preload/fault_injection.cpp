// Fault injection for end-to-end tests, loaded into zel with LD_PRELOAD.
// It makes reads, writes or closes fail on one chosen file, so that tests
// can show what the driver does on failures that nothing outside the
// process can cause (a disk that fills while the response file is written,
// a close that reports a late write error, a read error in a listing).
//
// It acts only in the program named by ZEL_FAULT_PROGRAM (the base name of
// /proc/self/exe, "zel" when unset), never in the children zel starts, and
// only on files named by these variables (a file is named by the base name
// of the host path it was opened under, compared without regard to case, or
// STDOUT for standard output):
//   ZEL_FAULT_WRITE=NAME[:N[:ERRNO]]  writes fail once N bytes (0 when not
//                                     given) went to the file; ENOSPC unless
//                                     an errno number is given
//   ZEL_FAULT_CLOSE=NAME[:ERRNO]      close closes the file, then fails (EIO)
//   ZEL_FAULT_READ=NAME[:N[:ERRNO]]   reads fail once N bytes were read (EIO)
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int maxTracked = 1024;

struct Rule {
  bool active = false;
  char name[256] = {0};
  long limit = 0;
  int error = 0;
};

struct Tracked {
  bool write = false;
  bool close = false;
  bool read = false;
  long written = 0;
  long readBytes = 0;
};

bool started = false;
bool enabled = false;
Rule writeRule, closeRule, readRule;
Tracked tracked[maxTracked];

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using ReadFn = ssize_t (*)(int, void*, size_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using CloseFn = int (*)(int);

template <typename Fn>
Fn Next(const char* symbol) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

void ParseRule(const char* variable, Rule& rule, int defaultError, bool hasLimit) {
  const char* text = getenv(variable);
  if (text == nullptr || text[0] == 0) return;
  const char* colon = strchr(text, ':');
  size_t length = colon != nullptr ? static_cast<size_t>(colon - text) : strlen(text);
  if (length >= sizeof rule.name) return;
  memcpy(rule.name, text, length);
  rule.name[length] = 0;
  rule.error = defaultError;
  if (colon != nullptr) {
    char* end = nullptr;
    long first = strtol(colon + 1, &end, 10);
    if (hasLimit) {
      rule.limit = first;
      if (*end == ':') rule.error = static_cast<int>(strtol(end + 1, nullptr, 10));
    } else {
      rule.error = static_cast<int>(first);
    }
  }
  rule.active = true;
}

void Start() {
  if (started) return;
  started = true;
  char exe[4096];
  ssize_t n = Next<ssize_t (*)(const char*, char*, size_t)>("readlink")("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = 0;
  const char* base = strrchr(exe, '/');
  base = base != nullptr ? base + 1 : exe;
  const char* program = getenv("ZEL_FAULT_PROGRAM");
  if (program == nullptr || program[0] == 0) program = "zel";
  if (strcasecmp(base, program) != 0) return;
  ParseRule("ZEL_FAULT_WRITE", writeRule, ENOSPC, true);
  ParseRule("ZEL_FAULT_CLOSE", closeRule, EIO, false);
  ParseRule("ZEL_FAULT_READ", readRule, EIO, true);
  enabled = true;
  // Standard output can be chosen by name.
  tracked[1].write = writeRule.active && strcasecmp(writeRule.name, "STDOUT") == 0;
}

bool Names(const Rule& rule, const char* path) {
  if (!rule.active || path == nullptr) return false;
  const char* base = strrchr(path, '/');
  base = base != nullptr ? base + 1 : path;
  return strcasecmp(base, rule.name) == 0;
}

int Opened(int fd, const char* path) {
  Start();
  if (!enabled || fd < 0 || fd >= maxTracked) return fd;
  Tracked fresh;
  fresh.write = Names(writeRule, path);
  fresh.close = Names(closeRule, path);
  fresh.read = Names(readRule, path);
  tracked[fd] = fresh;
  return fd;
}

mode_t ModeOf(int flags, va_list& arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Opened(Next<OpenFn>("open")(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Opened(Next<OpenFn>("open64")(path, flags, mode), path);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Opened(Next<OpenatFn>("openat")(dirfd, path, flags, mode), path);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Opened(Next<OpenatFn>("openat64")(dirfd, path, flags, mode), path);
}

int __open_2(const char* path, int flags) { return Opened(Next<OpenFn>("open")(path, flags, 0), path); }
int __open64_2(const char* path, int flags) { return Opened(Next<OpenFn>("open64")(path, flags, 0), path); }

ssize_t write(int fd, const void* bytes, size_t count) {
  Start();
  static WriteFn next = Next<WriteFn>("write");
  if (!enabled || fd < 0 || fd >= maxTracked || !tracked[fd].write) return next(fd, bytes, count);
  Tracked& file = tracked[fd];
  if (file.written >= writeRule.limit) {
    errno = writeRule.error;
    return -1;
  }
  size_t allowed = static_cast<size_t>(writeRule.limit - file.written);
  ssize_t n = next(fd, bytes, count < allowed ? count : allowed);
  if (n > 0) file.written += n;
  return n;
}

ssize_t read(int fd, void* bytes, size_t count) {
  Start();
  static ReadFn next = Next<ReadFn>("read");
  if (!enabled || fd < 0 || fd >= maxTracked || !tracked[fd].read) return next(fd, bytes, count);
  Tracked& file = tracked[fd];
  if (file.readBytes >= readRule.limit) {
    errno = readRule.error;
    return -1;
  }
  size_t allowed = static_cast<size_t>(readRule.limit - file.readBytes);
  ssize_t n = next(fd, bytes, count < allowed ? count : allowed);
  if (n > 0) file.readBytes += n;
  return n;
}

int close(int fd) {
  Start();
  static CloseFn next = Next<CloseFn>("close");
  int result = next(fd);
  if (!enabled || fd < 0 || fd >= maxTracked) return result;
  bool fail = tracked[fd].close;
  tracked[fd] = Tracked();
  if (fail && result == 0) {
    errno = closeRule.error;
    return -1;
  }
  return result;
}

}  // extern "C"
