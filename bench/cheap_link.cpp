// The benchmark's linker: given "@RESPONSE" it reads the response file,
// takes the program line (the line after the last object line, objects
// being continued with "+") and writes that program, its name part with
// ".EXE", in the current directory. Status 0.
#include "cheap_tool.h"

namespace {

// The start of the program line in the response bytes, or -1.
long ProgramLine(const char* bytes, long count) {
  long start = 0;
  while (start < count) {
    long end = start;
    while (end < count && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    long last = end;
    while (last > start && bytes[last - 1] == ' ') --last;
    bool goesOn = last > start && bytes[last - 1] == '+';
    long next = end;
    while (next < count && (bytes[next] == '\r' || bytes[next] == '\n')) ++next;
    if (!goesOn) return next < count ? next : -1;
    start = next;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '@') return 2;
  int fd = open(argv[1] + 1, O_RDONLY);
  if (fd < 0) return 2;
  static char bytes[65536];
  ssize_t count = read(fd, bytes, sizeof bytes - 1);
  close(fd);
  if (count <= 0) return 2;
  long line = ProgramLine(bytes, count);
  if (line < 0) return 2;
  long end = line;
  long base = line;
  while (end < count && bytes[end] != '\r' && bytes[end] != '\n') {
    if (bytes[end] == '\\' || bytes[end] == ':') base = end + 1;
    ++end;
  }
  bytes[end] = 0;
  char name[256];
  if (!bench::NameFrom(bytes + base, 0, ".EXE", name, sizeof name)) return 2;
  return bench::WriteSmallFile(name, "EXE\r\n") ? 0 : 3;
}
