// Following an $INCLUDE metacommand: the rule for what an include line is
// (the include line of listing_converter.h, on a listed source line or on a
// line of the source itself), finding its file, and counting that file's
// lines.
#include "report/include_search.h"

#include "launch/text_helpers.h"
#include "platform/dos_services.h"
#include "report/listing_lines.h"

namespace zel {

namespace {

constexpr uint8_t apostrophe = 39;
constexpr uint16_t keywordLength = 8;  // "$INCLUDE"
constexpr int16_t largestCount = 32767;

// The counted file's record holds a 4 KB buffer: kept out of the stack,
// which is deepest while the report counts an include.
TextFile countedFile;

// The position of the first byte of the statement after the header: the
// comment opener (REM or an apostrophe) is passed over with the blanks
// around it.
uint16_t MetacommandPosition(const LineText& line, uint16_t headerWidth) {
  uint16_t position = headerWidth;  // a listing's last header column is a blank
  SkipBlankBytes(line, position);
  position = static_cast<uint16_t>(position + (line.At(position) == 'R' ? 3 : 1));
  SkipBlankBytes(line, position);
  return position;
}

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

bool ReadIncludeName(const LineText& line, uint16_t headerWidth, NameText& name) {
  if (line.FindByte('$') == 0) return false;
  LineText copy = line;
  UpperCaseText(copy);
  uint16_t namePosition = copy.Find("$INCLUDE");
  if (namePosition == 0) return false;
  // Only a comment that opens with a metacommand carries one; the $INCLUDE
  // itself may come later on that line.
  if (copy.At(MetacommandPosition(copy, headerWidth)) != '$') return false;
  return QuotedName(copy, static_cast<uint16_t>(namePosition + keywordLength), name);
}

// The current directory, the main source's, comes first.
NameText SearchIncludeFile(const NameText& name) { return SearchFileInList(name, GetEnvironment("INCLUDE")); }

bool FindIncludeFile(const LineText& line, NameText& includeName) {
  NameText name;
  if (!ReadIncludeName(line, listingHeaderWidth, name)) return false;
  includeName = SearchIncludeFile(name);
  return !includeName.IsEmpty();
}

int16_t CountLines(const NameText& fileName) {
  // An empty name would open standard input.
  if (fileName.IsEmpty()) return 0;
  if (OpenTextFile(countedFile, fileName) != dosOk) return 0;
  int16_t count = 0;
  LineText line;
  while (!AtEndOfFile(countedFile)) {
    ReadLine(countedFile, line);
    // A longer file counts as the largest number a frame can hold.
    if (count < largestCount) ++count;
  }
  CloseTextFile(countedFile);
  return count;
}

}  // namespace zel
