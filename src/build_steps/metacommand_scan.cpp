#include "build_steps/metacommand_scan.h"

#include "build_steps/tools_under_way.h"
#include "flow/program_end.h"
#include "launch/text_helpers.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

namespace {

// The source's file record holds a 4 KB buffer: kept out of the stack, on
// which the scanner and the searches it makes for each name go on.
TextFile scannedSource;

struct Keyword {
  const char* text;
  uint16_t length;
};
constexpr Keyword keywords[] = {{"$USES", 5}, {"$OPTION", 7}};
constexpr uint8_t keywordCount = 2;  // nextKeyword at this count: the line is done

// Lines that may stand in the leading block of a source: blank lines,
// comments, and statements such as REM, DECLARE, DEFINT or DIM.
bool KeepsBlockGoing(uint8_t firstByte) {
  return firstByte == ' ' || firstByte == '\'' || firstByte == 'D' || firstByte == 'R';
}

// Reads the next line of the block; false when the block had ended (the
// line that ends it is still looked at).
bool ReadBlockLine(MetacommandBlock& block) {
  if (block.ended || AtEndOfFile(scannedSource)) return false;
  LineText read;
  ReadLine(scannedSource, read);
  uint16_t first = 1;
  while (first <= read.Length() && read.At(first) <= 32) ++first;
  block.line = read.Tail(first);
  block.line.AppendByte(' ');  // lost when the line already fills the text
  UpperCaseText(block.line);
  if (!KeepsBlockGoing(block.line.At(1))) block.ended = true;
  block.nextKeyword = 0;
  return true;
}

}  // namespace

void OpenMetacommands(const NameText& fileName, MetacommandBlock& block) {
  if (OpenTextFile(scannedSource, fileName) != 0) {
    LineText message = "Can't read : ";
    message.Append(fileName);
    FinishToolsUnderWay();  // the tools of the sources before it are shown first
    FatalFileError(message, ExpandPath(fileName));
  }
  block.ended = false;
  block.nextKeyword = keywordCount;
}

bool NextMetacommandText(MetacommandBlock& block, LineText& arguments) {
  for (;;) {
    while (block.nextKeyword < keywordCount) {
      const Keyword& keyword = keywords[block.nextKeyword++];
      uint16_t position = block.line.Find(keyword.text);
      if (position == 0) continue;
      arguments = block.line.Tail(static_cast<uint16_t>(position + keyword.length));
      return true;
    }
    if (!ReadBlockLine(block)) break;
  }
  CloseTextFile(scannedSource);
  block.ended = true;
  return false;
}

}  // namespace zel
