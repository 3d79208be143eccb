// A file named on an argument line and found nowhere: the DOS-form message,
// then on standard error the editors' line and the hints that say why.
#include "driver/missing_file.h"

#include "build_steps/tools_under_way.h"
#include "common/exit_codes.h"
#include "common/lead_byte.h"
#include "flow/program_end.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "report/editor_lines.h"

namespace zel {

namespace {

NameText fileNameAsWritten;

// True when the name holds a dot only before its last component: a source
// named so got no .BAS ("..\WORK\PROG").
bool DotBeforeLastComponent(const NameText& name) {
  bool dotBefore = false;
  bool dotInLast = false;
  for (uint16_t i = 1; i <= name.Length(); ++i) {
    uint8_t byte = name.At(i);
    if (IsLeadByte(byte)) {
      ++i;  // the byte after a lead byte is no separator
    } else if (byte == '\\' || byte == ':') {
      dotBefore = dotBefore || dotInLast;
      dotInLast = false;
    } else if (byte == '.') {
      dotInLast = true;
    }
  }
  return dotBefore && !dotInLast;
}

}  // namespace

void NoteFileNameAsWritten(const NameText& writtenAs) { fileNameAsWritten = writtenAs; }

void FileNotFound(const NameText& name, const LineText& searchList) {
  LineText message = "Can't find : ";
  message.Append(name);
  FinishToolsUnderWay();  // the tools of the sources before it are shown first
  ShowFatalMessage(message);
  WriteEditorLine(ExpandPath(name), message);
  if (!fileNameAsWritten.IsEmpty()) {
    HintSlashInFileName(fileNameAsWritten, true);
  } else if (name.FindByte('/') != 0) {
    HintSlashInFileName(name, false);
  } else if (DotBeforeLastComponent(name)) {
    HintNoExtensionAdded(name);
  } else {
    HintFileNotFound(name, searchList);
  }
  EndRun(haltDriverError);
}

void FileNameTooLong(const char* message, const NameText& name) {
  LineText line = message;
  line.Append(name);
  ShowFatalMessage(line);
  HintNameTooLong(name);
  EndRun(haltDriverError);
}

}  // namespace zel
