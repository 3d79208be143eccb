#include "build_steps/metacommand_scan.h"

#include "flow/program_end.h"
#include "launch/text_helpers.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

namespace {

// The source's file record holds a 4 KB buffer: kept out of the stack, on
// which the scanner and the searches it makes for each name go on.
TextFile scannedSource;

// The line being looked at, upper-cased, and how far into its keywords.
LineText currentLine;
uint8_t nextKeyword = 0;  // 0: $USES, 1: $OPTION, 2: the line is done
bool blockEnded = true;

struct Keyword {
  const char* text;
  uint16_t length;
};
constexpr Keyword keywords[] = {{"$USES", 5}, {"$OPTION", 7}};

// Lines that may stand in the leading block of a source: blank lines,
// comments, and statements such as REM, DECLARE, DEFINT or DIM.
bool KeepsBlockGoing(uint8_t firstByte) {
  return firstByte == ' ' || firstByte == '\'' || firstByte == 'D' || firstByte == 'R';
}

// Reads the next line of the block into currentLine; false when the block
// had ended (the line that ends it is still looked at).
bool ReadBlockLine() {
  if (blockEnded || AtEndOfFile(scannedSource)) return false;
  LineText read;
  ReadLine(scannedSource, read);
  uint16_t first = 1;
  while (first <= read.Length() && read.At(first) <= 32) ++first;
  currentLine = read.Tail(first);
  currentLine.AppendByte(' ');  // lost when the line already fills the text
  UpperCaseText(currentLine);
  if (!KeepsBlockGoing(currentLine.At(1))) blockEnded = true;
  nextKeyword = 0;
  return true;
}

}  // namespace

void OpenMetacommands(const NameText& fileName) {
  if (OpenTextFile(scannedSource, fileName) != 0) {
    LineText message = "Can't read : ";
    message.Append(fileName);
    FatalFileError(message, ExpandPath(fileName));
  }
  blockEnded = false;
  nextKeyword = 2;
}

bool NextMetacommandText(LineText& arguments) {
  for (;;) {
    while (nextKeyword < 2) {
      const Keyword& keyword = keywords[nextKeyword++];
      uint16_t position = currentLine.Find(keyword.text);
      if (position == 0) continue;
      arguments = currentLine.Tail(static_cast<uint16_t>(position + keyword.length));
      return true;
    }
    if (!ReadBlockLine()) break;
  }
  CloseTextFile(scannedSource);
  blockEnded = true;
  return false;
}

}  // namespace zel
