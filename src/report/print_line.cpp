#include "report/include_stack.h"
#include "platform/text_file.h"

namespace zel {

void PrintLine(const LineText& text) {
  WriteText(StandardOutput(), text);
  WriteLineEnd(StandardOutput());
}

}  // namespace zel
