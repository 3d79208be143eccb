// The benchmark's assembler: given "NAME;" it writes NAME.OBJ and ends with
// status 0.
#include "cheap_tool.h"

int main(int argc, char** argv) {
  char name[256];
  if (argc < 2 || !bench::NameFrom(argv[1], ';', ".OBJ", name, sizeof name)) return 2;
  return bench::WriteSmallFile(name, "OBJ\r\n") ? 0 : 3;
}
