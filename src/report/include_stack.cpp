#include "report/include_stack.h"

#include "common/exit_codes.h"
#include "platform/dos_services.h"
#include "report/print_line.h"
#include "report/report_file.h"

namespace zel {

IncludeFrame includeStack[includeStackSize];
int16_t includeDepth = 1;
LineText listingLinePattern;

void StartReportModule() {
  listingLinePattern = " ????   ????    ";
  includeDepth = 1;
}

namespace {

// The stack's stops end the run at once, without returning to the start
// directory. The report lines written so far are kept: the report is
// written out and closed first.
[[noreturn]] void StopReport(const char* message) {
  CloseReportFile();
  PrintLine(message);
  EndProgram(haltDriverError);
}

}  // namespace

void PushInclude(const NameText& fileName, int16_t lineNumber, int16_t lineLimit) {
  if (includeDepth > includeStackSize) StopReport("STACK OVERFLOW");
  IncludeFrame& frame = includeStack[includeDepth - 1];
  frame.fileName = fileName;
  frame.lineNumber = lineNumber;
  frame.lineLimit = lineLimit;
  ++includeDepth;
}

void PopInclude(NameText& fileName, int16_t& lineNumber, int16_t& lineLimit) {
  if (includeDepth < 2) StopReport("STACK UNDERFLOW");
  --includeDepth;
  const IncludeFrame& frame = includeStack[includeDepth - 1];
  fileName = frame.fileName;
  lineNumber = frame.lineNumber;
  lineLimit = frame.lineLimit;
}

}  // namespace zel
