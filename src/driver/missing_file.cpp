// A file named on an argument line and found nowhere: the DOS-form message,
// then on standard error the editors' line and the hints that say why.
#include "driver/missing_file.h"

#include "common/exit_codes.h"
#include "driver/program_end.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "report/editor_lines.h"

namespace zel {

namespace {

NameText fileNameAsWritten;

}  // namespace

void NoteFileNameAsWritten(const NameText& writtenAs) { fileNameAsWritten = writtenAs; }

void FileNotFound(const NameText& name, const LineText& searchList) {
  LineText message = "Can't find : ";
  message.Append(name);
  ShowFatalMessage(message);
  WriteEditorLine(ExpandPath(name), message);
  if (!fileNameAsWritten.IsEmpty()) HintSlashInFileName(fileNameAsWritten);
  HintFileNotFound(name, searchList);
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
