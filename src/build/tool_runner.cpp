// PLACEHOLDER: the build-steps work replaces this with the real tool runner
// (the launch, the failure handling, the error report). It only shows the
// command; it starts no program.
#include "build/tool_runner.h"

#include "platform/text_file.h"

namespace zel {

void RunTool(const LineText& program, const LineText& arguments) {
  WriteConsole(program);
  WriteConsole(" ");
  WriteConsole(arguments);
  WriteConsoleLineEnd();
}

}  // namespace zel
