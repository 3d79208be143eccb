// The conversion of a compiler listing into the error report (the listing's
// shape is in listing_converter.h). Listed source lines are counted per
// file, following the $INCLUDE metacommands in them; each error line
// becomes one report line naming the file and line of the source line
// listed last.
#include "report/listing_converter.h"

#include "platform/dos_services.h"
#include "platform/standard_error.h"
#include "report/editor_lines.h"
#include "report/include_search.h"
#include "report/include_stack.h"
#include "report/listing_lines.h"
#include "report/print_line.h"
#include "report/report_file.h"
#include "report/report_target.h"

namespace zel {

namespace {

constexpr uint8_t errorMarker = 7;  // BEL
constexpr uint16_t fullErrorLine = 79;
constexpr uint16_t continuationColumn = 17;
constexpr int16_t mainSourceLimit = 32767;

// The listing's file record holds a 4 KB buffer: kept out of the stack,
// under which the include files are counted with another one.
TextFile listing;

// Line numbers stop at the largest a frame can hold. The main source's limit
// is that number too, so a longer main source is never taken for used up.
int16_t NextLineNumber(int16_t lineNumber) {
  return lineNumber < mainSourceLimit ? static_cast<int16_t>(lineNumber + 1) : lineNumber;
}

void CountSourceLine(const LineText& line, IncludeFrame& current) {
  current.lineNumber = NextLineNumber(current.lineNumber);
  // A used-up include: the line belongs to the file that included it.
  while (current.lineNumber > current.lineLimit) {
    PopInclude(current.fileName, current.lineNumber, current.lineLimit);
    current.lineNumber = NextLineNumber(current.lineNumber);
  }
  NameText includeName;
  if (FindIncludeFile(line, includeName)) {
    PushInclude(current.fileName, current.lineNumber, current.lineLimit);
    current.fileName = includeName;
    current.lineNumber = 0;
    current.lineLimit = CountLines(includeName);
  }
}

// The full path of the file being counted: found on PATH (the name itself
// first), else on INCLUDE.
DosName CurrentFilePath(const NameText& fileName) {
  DosName found = SearchFileInList(fileName, GetEnvironment("PATH"));
  if (found.IsEmpty()) found = SearchFileInList(fileName, GetEnvironment("INCLUDE"));
  return ExpandPath(found);
}

// Writes the report line of an error line, and the same in the editors'
// form when `editorLines` asks for it. A message that fills its listing
// line goes on in the next one, unless that line is a source or error line
// of its own: then it is kept in `line` for the main loop, and true comes
// back.
bool ReportErrorLine(TextFile& listing, LineText& line, const IncludeFrame& current, bool editorLines) {
  uint16_t position = static_cast<uint16_t>(line.FindByte(errorMarker) + 1);
  SkipBlankBytes(line, position);
  DosName path = CurrentFilePath(current.fileName);
  LineText message = line.Tail(position);
  WriteText(reportFile, path);
  WriteText(reportFile, " (");
  WriteNumber(reportFile, current.lineNumber);
  WriteText(reportFile, ") ");
  WriteText(reportFile, message);
  if (editorLines) {
    StartEditorLine(path, current.lineNumber);
    WriteErrorText(message);
  }
  bool lineKept = false;
  if (line.Length() == fullErrorLine) {
    ReadListingLine(listing, line);
    if (IsListingSourceLine(line) || line.FindByte(errorMarker) != 0) {
      lineKept = true;
    } else {
      LineText continuation = line.Tail(continuationColumn);
      WriteText(reportFile, continuation);
      if (editorLines) WriteErrorText(continuation);
    }
  }
  WriteLineEnd(reportFile);
  if (editorLines) EndErrorLine();
  return lineKept;
}

}  // namespace

void ConvertListing(const NameText& reportName, const NameText& sourceName, const NameText& listingName,
                    bool& ok) {
  ok = true;
  if (ReportOverwritesItsInput(reportName, sourceName, listingName, listing) ||
      CreateTextFile(reportFile, reportName) != dosOk) {
    LineText message = "Can't open : ";
    message.Append(reportName);
    PrintLine(message);
    WriteEditorLine(ExpandPath(reportName), message);
    ok = false;
    return;
  }
  if (OpenTextFile(listing, listingName) != dosOk) {
    LineText message = "Can't read : ";
    message.Append(listingName);
    PrintLine(message);
    WriteEditorLine(ExpandPath(listingName), message);
    ok = false;
    CloseReportFile();
    return;
  }
  IncludeFrame current;
  current.fileName = sourceName;
  current.lineNumber = 0;
  current.lineLimit = mainSourceLimit;
  bool lineKept = false;
  bool editorLines = EditorLinesWanted();
  LineText line;
  while (lineKept || !AtEndOfFile(listing)) {
    // Page headers need no skipping here: they are neither source nor
    // error lines.
    if (lineKept) {
      lineKept = false;
    } else {
      ReadLine(listing, line);
    }
    if (IsListingSourceLine(line)) {
      CountSourceLine(line, current);
    } else if (line.FindByte(errorMarker) != 0) {
      lineKept = ReportErrorLine(listing, line, current, editorLines);
    }
  }
  CloseTextFile(listing);
  CloseReportFile();
}

}  // namespace zel
