#include "dosrun/dos_run.h"

#include "common/exit_codes.h"
#include "common/upper_case.h"
#include "launch/path_helpers.h"
#include "launch/process_launch.h"
#include "launch/program_search.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/host_paths.h"
#include "platform/standard_error.h"
#include "dosrun/usage.h"

namespace zel {

namespace {

// "dosrun: Can't Execute : " and the program as it was written.
void CannotExecute(const LineText& written) {
  StartMessageLine();
  WriteErrorText("Can't Execute : ");
  WriteErrorText(written);
  EndErrorLine();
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

// The file a name written with its extension leads to: where it points,
// then along PATH for a plain name; empty when there is none.
DosName FindNamedFile(const NameText& name) {
  return SearchFileInList(name, NameStart(name) == 1 ? GetEnvironment("PATH") : LineText());
}

// Runs the file found; sets lastDosError as a program start does.
void RunFile(const DosName& found, const LineText& tail) {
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

// Runs the program the name leads to, as DOS finds a command. A host path
// names one file: the file itself when it is there (whatever its
// extension), else, without an extension, as a command in its directory.
void RunNamed(const NameText& name, const LineText& tail, bool hostPath) {
  if (hostPath || HasExtension(name)) {
    DosName found = FindNamedFile(name);
    if (!found.IsEmpty()) {
      RunFile(found, tail);
      return;
    }
    if (HasExtension(name)) {
      lastDosError = dosFileNotFound;
      return;
    }
  }
  RunProgram(name, tail);
}

// Where the search found the program, for the hint after a failed start.
DosName FoundForHint(const NameText& name, bool hostPath) {
  DosName found = hostPath || HasExtension(name) ? FindNamedFile(name) : DosName();
  return found.IsEmpty() && !HasExtension(name) ? DosName(FindProgram(name)) : found;
}

}  // namespace

void RunDosRun() {
  if (ArgumentCount() < 1) DosRunUsageError();
  LineText written = ArgumentAt(1);
  LineText tail;
  if (ArgumentCount() >= 2) {
    tail.AppendByte(' ');
    tail.Append(ArgumentTailFrom(2));
  }
  bool hostPath = IsHostPath(written);
  NameText name;
  if (hostPath) {
    DosName path;
    if (!DosPathOfHostPath(written, path)) {
      CannotExecute(written);
      HintHostPathNotInView(written);
      EndProgram(haltDriverError);
    }
    name = path;
  } else {
    name = written;
    UpperCaseInPlace(name);
  }
  RunNamed(name, tail, hostPath);
  if (lastDosError != dosOk) {
    uint16_t error = lastDosError;
    CannotExecute(hostPath ? written : LineText(name));
    HintCannotExecute(name, FoundForHint(name, hostPath), error);
    EndProgram(haltDriverError);
  }
  uint16_t completion = ChildExitCode();
  // A program that did not end normally and left no code of its own fails.
  if ((completion & 0xFF) == 0 && completion != 0) EndProgram(haltDriverError);
  EndProgram(completion & 0xFF);
}

}  // namespace zel
