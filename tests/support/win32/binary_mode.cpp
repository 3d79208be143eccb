// Files and standard streams of the test programs and tools in binary
// mode, as on a POSIX host: they read and write CR LF themselves, and the
// C library must not add or take away a CR.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

struct BinaryMode {
  BinaryMode() {
    _fmode = _O_BINARY;
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
};

BinaryMode binaryMode;

}  // namespace
