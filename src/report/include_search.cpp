// Following an $INCLUDE metacommand of a listed source line: recognising it,
// finding its file, and counting that file's lines.
#include "launch/text_helpers.h"
#include "platform/dos_services.h"
#include "report/listing_converter.h"

namespace zel {

namespace {

constexpr uint8_t apostrophe = 39;
constexpr uint16_t keywordLength = 8;  // "$INCLUDE"
constexpr int16_t largestCount = 32767;

// The position of the first byte of the statement after the header: the
// comment opener (REM or an apostrophe) is passed over with the blanks
// around it. The line may be in any case.
uint16_t MetacommandPosition(const LineText& line) {
  uint16_t position = 16;  // the last header column, a blank
  SkipBlankBytes(line, position);
  uint8_t opener = line.At(position);
  position = static_cast<uint16_t>(position + (opener == 'R' || opener == 'r' ? 3 : 1));
  SkipBlankBytes(line, position);
  return position;
}

// Include files counted in this conversion; when all are taken, the next
// in turn is replaced.
struct CountedFile {
  NameText name;
  int16_t count;
};
constexpr uint8_t countedFileSlots = 8;
CountedFile countedFiles[countedFileSlots];
uint8_t countedFilesHeld = 0;
uint8_t nextCountedFile = 0;

// The name between the first two apostrophes after `from`. An include
// without both apostrophes names nothing: there is no telling where its
// name ends, and the compiler would not have followed it either.
bool QuotedName(const LineText& line, uint16_t from, NameText& name) {
  uint16_t open = line.FindByte(apostrophe, from);
  if (open == 0) return false;
  uint16_t close = line.FindByte(apostrophe, static_cast<uint16_t>(open + 1));
  if (close == 0) return false;
  name = line.Slice(static_cast<uint16_t>(open + 1), static_cast<uint16_t>(close - 1));
  return !name.IsEmpty();
}

}  // namespace

bool FindIncludeFile(const LineText& line, NameText& includeName) {
  // Only a comment that opens with a metacommand carries one: most lines
  // are told apart here, without a copy of the line.
  if (line.At(MetacommandPosition(line)) != '$') return false;
  LineText copy = line;
  UpperCaseText(copy);
  uint16_t namePosition = copy.Find("$INCLUDE");
  if (namePosition == 0) return false;
  // The $INCLUDE itself may come later on that line.
  NameText name;
  if (!QuotedName(copy, static_cast<uint16_t>(namePosition + keywordLength), name)) return false;
  // The current directory, the main source's, comes first.
  includeName = SearchFileInList(name, GetEnvironment("INCLUDE"));
  return !includeName.IsEmpty();
}

int16_t CountLines(const NameText& fileName) {
  // An empty name would open standard input.
  if (fileName.IsEmpty()) return 0;
  TextFile file;
  if (OpenTextFile(file, fileName) != dosOk) return 0;
  int16_t count = 0;
  LineText line;
  while (!AtEndOfFile(file)) {
    ReadLine(file, line);
    // A longer file counts as the largest number a frame can hold.
    if (count < largestCount) ++count;
  }
  CloseTextFile(file);
  return count;
}

int16_t IncludeLineCount(const NameText& fileName) {
  for (uint8_t i = 0; i < countedFilesHeld; ++i) {
    if (countedFiles[i].name.Equals(fileName)) return countedFiles[i].count;
  }
  uint8_t slot = nextCountedFile;
  if (countedFilesHeld < countedFileSlots) {
    slot = countedFilesHeld++;
  } else {
    nextCountedFile = static_cast<uint8_t>((nextCountedFile + 1) % countedFileSlots);
  }
  countedFiles[slot].name = fileName;
  countedFiles[slot].count = CountLines(fileName);
  return countedFiles[slot].count;
}

void ForgetIncludeCounts() {
  countedFilesHeld = 0;
  nextCountedFile = 0;
}

}  // namespace zel
