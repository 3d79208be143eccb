// The benchmark's compiler: given "NAME,,NAME,options" it writes NAME.OBJ
// and ends with status 0. It does nothing else, so that a build's cost is
// the cost of starting it.
#include "cheap_tool.h"

int main(int argc, char** argv) {
  char name[256];
  if (argc < 2 || !bench::NameFrom(argv[1], ',', ".OBJ", name, sizeof name)) return 2;
  return bench::WriteSmallFile(name, "OBJ\r\n") ? 0 : 3;
}
