// ZEL.CFG: in the current directory, or else beside the driver; never both.
#include "driver/config_file.h"

#include "common/bounded_string.h"
#include "driver/argument_scanner.h"
#include "driver/program_flow.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

namespace {

// The file record holds a 4 KB buffer: kept out of the stack, which the
// scanner and the searches below it need more.
TextFile configFile;

}  // namespace

bool OpenConfigFile(TextFile& file) {
  if (OpenTextFile(file, "ZEL.CFG") == dosOk) return true;
  // Whatever made the first open fail, the driver's own directory is next;
  // with no program path known this tries the current directory again.
  DirectoryPart directory;
  NamePart name;
  ExtensionPart extension;
  SplitPath(ProgramFilePath(), directory, name, extension);
  DosName besideDriver = directory;
  besideDriver.Append("ZEL.CFG");
  return OpenTextFile(file, besideDriver) == dosOk;
}

void ReadConfigFile() {
  ResetOptionState();
  if (!OpenConfigFile(configFile)) return;
  LineText line;
  while (!AtEndOfFile(configFile)) {
    ReadLine(configFile, line);
    ScanArguments(line);
  }
  CloseTextFile(configFile);
}

}  // namespace zel
