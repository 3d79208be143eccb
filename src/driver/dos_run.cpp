#include "driver/dos_run.h"

#include "common/exit_codes.h"
#include "common/upper_case.h"
#include "launch/path_helpers.h"
#include "launch/process_launch.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"

namespace zel {

namespace {

void SayError(const char* text, const LineText& name) {
  LineText line = "dosrun: ";
  line.Append(text);
  line.Append(name);
  line.Append("\n");
  WriteStandardError(line.Text(), line.Length());
}

// True when the last component of the name has an extension.
bool HasExtension(const NameText& name) {
  for (uint16_t i = name.Length(); i >= 1; --i) {
    if (name.At(i) == '.') return true;
    if (name.At(i) == '\\' || name.At(i) == ':') return false;
  }
  return false;
}

bool IsBatch(const NameText& name) {
  uint16_t n = name.Length();
  return n >= 4 && name.At(static_cast<uint16_t>(n - 3)) == '.' && name.At(static_cast<uint16_t>(n - 2)) == 'B' &&
         name.At(static_cast<uint16_t>(n - 1)) == 'A' && name.At(n) == 'T';
}

// A file named with its extension: where it points, then along PATH for a
// plain name.
void RunNamedFile(const NameText& name, const LineText& tail) {
  DosName found = SearchFileInList(name, NameStart(name) == 1 ? GetEnvironment("PATH") : LineText());
  if (found.IsEmpty()) {
    lastDosError = dosFileNotFound;
    return;
  }
  if (IsBatch(found)) {
    LineText command = found;
    command.Append(tail);
    RunThroughShell(command);
    return;
  }
  ShrinkMemory();
  SwapInterruptVectors();
  ExecuteProgram(found, tail);
  SwapInterruptVectors();
  RestoreMemory();
}

}  // namespace

void RunDosRun() {
  if (ArgumentCount() < 1) {
    const char usage[] = "usage: dosrun PROGRAM [ARGUMENTS]\n";
    WriteStandardError(usage, sizeof usage - 1);
    EndProgram(haltDriverError);
  }
  NameText name = ArgumentAt(1);
  UpperCaseInPlace(name);
  LineText tail;
  if (ArgumentCount() >= 2) {
    tail.AppendByte(' ');
    tail.Append(ArgumentTailFrom(2));
  }
  if (HasExtension(name)) {
    RunNamedFile(name, tail);
  } else {
    RunProgram(name, tail);
  }
  if (lastDosError != dosOk) {
    SayError("Can't Execute : ", name);
    EndProgram(haltDriverError);
  }
  uint16_t completion = ChildExitCode();
  // A program that did not end normally and left no code of its own fails.
  if ((completion & 0xFF) == 0 && completion != 0) EndProgram(haltDriverError);
  EndProgram(completion & 0xFF);
}

}  // namespace zel
