// Running a tool: the echo, the launch, and every failure turned into the
// end of the run.
#ifndef ZEL_BUILD_STEPS_TOOL_RUNNER_H
#define ZEL_BUILD_STEPS_TOOL_RUNNER_H

#include "common/bounded_string.h"

namespace zel {

// Returns only when the program ran and ended with status 0.
void RunTool(const LineText& program, const LineText& arguments);

// RunTool in its parts, for a tool that ran beside others and is shown in
// its turn. EchoTool: the command, and for BC the empty line after it.
void EchoTool(const LineText& program, const LineText& arguments);
// A program that could not be started (`error`, the DOS error of its
// start): the message, the hints, and the end of the run.
[[noreturn]] void CannotExecute(const LineText& program, uint16_t error);
// After the program's own output: for completion value 0 the empty line,
// and back to the caller; otherwise the end of the run, after BC's error
// report (to `reportName`, empty for the console) or MASM's marker line.
// Runs in the directory the tool ran in.
void ToolEnded(const LineText& program, const LineText& arguments, uint16_t completion, const NameText& reportName);

}  // namespace zel

#endif
