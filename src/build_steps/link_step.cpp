#include "build_steps/link_step.h"

#include "build_steps/file_removal.h"
#include "build_steps/tool_runner.h"
#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "flow/program_end.h"
#include "platform/text_file.h"

namespace zel {

namespace {

constexpr uint16_t responseLineLimit = 80;

// The response file's record holds a 4 KB buffer: kept out of the stack,
// which the linker's run and its failure go on to use.
TextFile responseFile;

void WriteEntryPath(TextFile& response, const SourceEntry& entry) {
  WriteText(response, entry.directoryPart);
  WriteText(response, entry.namePart);
}

// The libraries and the link options, closed by ";". They are written
// whole: when the two do not fit one line, the libraries go on over a "+"
// into a next line, so that the closing ";" is never lost.
void WriteLibrariesAndOptions(TextFile& response) {
  const OptionSet& libraries = driverState.libraryList;
  const OptionSet& options = driverState.linkOptions;
  if (libraries.Length() + options.Length() + 1 > responseLineLimit && !libraries.IsEmpty()) {
    WriteText(response, libraries);
    WriteText(response, "+");
    WriteLineEnd(response);
  } else {
    WriteText(response, libraries);
  }
  WriteText(response, options);
  WriteText(response, ";");
  WriteLineEnd(response);
}

}  // namespace

void LinkProgram() {
  TextFile& response = responseFile;
  if (CreateTextFile(response, "ZEL.$$$") != 0) FatalExit("Unable to open tempfile", haltDriverError);
  int16_t count = driverState.sourceCount;
  for (int16_t i = 1; i <= count; ++i) {
    WriteEntryPath(response, SourceAt(i));
    if (i != count) WriteText(response, " +");
    WriteLineEnd(response);
  }
  WriteEntryPath(response, SourceAt(1));
  WriteLineEnd(response);
  if (driverState.linkOptions.Contains("/M")) {
    WriteText(response, driverState.exeBase);
  } else {
    WriteText(response, "NUL");
  }
  WriteLineEnd(response);
  WriteLibrariesAndOptions(response);
  CloseTextFile(response);

  RunTool("LINK", "@ZEL.$$$");
  DeleteIfExists("ZEL.$$$");
}

}  // namespace zel
