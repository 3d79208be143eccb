// The command line, joined into one argument line.
#include "driver/command_line.h"

#include "common/bounded_string.h"
#include "driver/argument_scanner.h"
#include "platform/dos_services.h"

namespace zel {

void ScanCommandLine() {
  LineText line;
  uint16_t count = ArgumentCount();
  for (uint16_t i = 1; i <= count; ++i) {
    line.Append(ArgumentAt(i));
    line.AppendByte(' ');
  }
  ScanArguments(line);  // also when empty: there is simply no token
}

}  // namespace zel
