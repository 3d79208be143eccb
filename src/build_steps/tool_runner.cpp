#include "build_steps/tool_runner.h"

#include "build_steps/file_removal.h"
#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "flow/program_end.h"
#include "launch/process_launch.h"
#include "launch/program_search.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/text_file.h"
#include "report/editor_lines.h"
#include "report/listing_converter.h"

namespace zel {

namespace {

// The halt code that hands a failed run on. A child that did not end in the
// ordinary way but left exit code 0 would be seen as a success, so the
// driver's own error code stands in for it then.
uint16_t FailureStatus(uint16_t completion) {
  return (completion & 0xFF) == 0 ? haltDriverError : completion;
}

void EchoCommand(const LineText& program, const LineText& arguments) {
  WriteConsole(program);
  WriteConsole(" ");
  WriteConsole(arguments);
  WriteConsoleLineEnd();
}

// The source's name part, which the command tail gives first: up to the
// separator, or empty when the tail holds none.
NameText BaseName(const LineText& arguments, uint8_t separator) {
  NameText baseName = arguments;
  uint16_t end = arguments.FindByte(separator);
  baseName.Truncate(end == 0 ? 0 : static_cast<uint16_t>(end - 1));
  return baseName;
}

// A failed tool leaves no object file behind, whether it wrote part of
// one or an earlier build left it: a stale object is never linked.
void RemoveObject(const NameText& baseName) {
  NameText objectName = baseName;
  objectName.Append(".OBJ");
  DeleteIfExists(objectName);
}

[[noreturn]] void CompilerFailed(const LineText& arguments, uint16_t status, const NameText& reportName) {
  NameText baseName = BaseName(arguments, ',');
  if (reportName.IsEmpty()) WriteConsoleLineEnd();
  RemoveObject(baseName);

  // With /Z the compiler's own output is all the user wants: end here, in
  // the source's directory.
  if (arguments.Contains("/Z ")) EndProgram(status);

  NameText sourceName = baseName;
  sourceName.Append(".BAS");
  NameText listingName = baseName;
  listingName.Append(".LST");
  bool ok = true;
  ConvertListing(reportName, sourceName, listingName, ok);
  if (!ok) FatalExit("", haltDriverError);
  WriteConsole("$BC_ERROR$");
  WriteConsoleLineEnd();
  FatalExit("", status);
}

void AppendDecimal(LineText& text, uint16_t number) {
  uint16_t divisor = 1;
  while (number / divisor >= 10) divisor = static_cast<uint16_t>(divisor * 10);
  for (; divisor > 0; divisor = static_cast<uint16_t>(divisor / 10)) {
    text.AppendByte(static_cast<uint8_t>('0' + number / divisor % 10));
  }
}

// The assembler's own messages name the lines; the editors' line names the
// source, at its line 1, with the assembler's exit code.
void AssemblerFailedForEditors(const LineText& arguments, uint16_t status) {
  if (!EditorLinesWanted()) return;
  NameText sourceName = arguments;
  uint16_t semicolon = arguments.FindByte(';');
  sourceName.Truncate(semicolon == 0 ? 0 : static_cast<uint16_t>(semicolon - 1));
  sourceName.Append(".ASM");
  LineText message = "MASM failed with exit code ";
  AppendDecimal(message, static_cast<uint16_t>(status & 0xFF));
  WriteEditorLine(ExpandPath(sourceName), message);
}

}  // namespace

void CannotExecute(const LineText& program, uint16_t error) {
  LineText message = "Can't Execute : ";
  message.Append(program);
  ShowFatalMessage(message);
  // Where the search found it, to say why it did not start.
  HintCannotExecute(program, FindProgram(program), error);
  EndRun(haltDriverError);
}

void EchoTool(const LineText& program, const LineText& arguments) {
  EchoCommand(program, arguments);
  if (program.Equals("BC")) WriteConsoleLineEnd();
}

void ToolEnded(const LineText& program, const LineText& arguments, uint16_t completion, const NameText& reportName) {
  if (completion == 0) {
    WriteConsoleLineEnd();
    return;
  }
  uint16_t status = FailureStatus(completion);
  if (program.Equals("BC")) CompilerFailed(arguments, status, reportName);
  if (program.Equals("MASM")) {
    RemoveObject(BaseName(arguments, ';'));
    WriteConsole("$MASM_ERROR$");
    WriteConsoleLineEnd();
    AssemblerFailedForEditors(arguments, status);
  }
  FatalExit("", status);
}

void RunTool(const LineText& program, const LineText& arguments) {
  EchoTool(program, arguments);
  RunProgram(program, arguments);
  if (lastDosError != dosOk) CannotExecute(program, lastDosError);
  ToolEnded(program, arguments, ChildExitCode(), driverState.errorFileName);
}

}  // namespace zel
