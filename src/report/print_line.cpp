// The report module's console writer: its messages go to standard output.
#include "report/print_line.h"

#include "platform/text_file.h"

namespace zel {

void PrintLine(const LineText& text) {
  WriteText(StandardOutput(), text);
  WriteLineEnd(StandardOutput());
}

}  // namespace zel
