#include "build_steps/metacommand_scan.h"

#include "build_steps/tools_under_way.h"
#include "common/exit_codes.h"
#include "driver/argument_scanner.h"
#include "driver/program_end.h"
#include "launch/text_helpers.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

namespace {

// Hands the text after a keyword to the argument scanner, when the line
// holds the keyword.
void ScanAfterKeyword(const LineText& line, const char* keyword, uint16_t keywordLength) {
  uint16_t position = line.Find(keyword);
  if (position == 0) return;
  LineText arguments = line.Tail(static_cast<uint16_t>(position + keywordLength));
  ScanArguments(arguments);
}

// The source's file record holds a 4 KB buffer: kept out of the stack, on
// which the scanner and the searches it makes for each name go on.
TextFile scannedSource;

// Lines that may stand in the leading block of a source: blank lines,
// comments, and statements such as REM, DECLARE, DEFINT or DIM.
bool KeepsBlockGoing(uint8_t firstByte) {
  return firstByte == ' ' || firstByte == '\'' || firstByte == 'D' || firstByte == 'R';
}

}  // namespace

void ScanMetacommands(const NameText& fileName) {
  TextFile& source = scannedSource;
  if (OpenTextFile(source, fileName) != 0) {
    LineText message = "Can't read : ";
    message.Append(fileName);
    FinishToolsUnderWay();  // the tools of the sources before it are shown first
    FatalFileError(message, ExpandPath(fileName));
  }
  bool stop = false;
  while (!AtEndOfFile(source) && !stop) {
    LineText read;
    ReadLine(source, read);
    uint16_t first = 1;
    while (first <= read.Length() && read.At(first) <= 32) ++first;
    LineText line = read.Tail(first);
    line.AppendByte(' ');  // lost when the line already fills the text
    UpperCaseText(line);
    ScanAfterKeyword(line, "$USES", 5);
    ScanAfterKeyword(line, "$OPTION", 7);
    if (!KeepsBlockGoing(line.At(1))) stop = true;
  }
  CloseTextFile(source);
}

}  // namespace zel
