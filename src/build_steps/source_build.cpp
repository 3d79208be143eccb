#include "build_steps/source_build.h"

#include "build_steps/file_removal.h"
#include "build_steps/include_dependencies.h"
#include "build_steps/tools_under_way.h"
#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "flow/program_end.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {

namespace {

// The records of the two files the date test opens, each with a 4 KB
// buffer: kept out of the stack, which DOS keeps small. The test of a
// BASIC source reads its files one at a time through the first.
TextFile dateTestFiles[2];

NameText WithExtension(const NamePart& name, const char* extension) {
  NameText result = name;
  result.Append(extension);
  return result;
}

void BuildBasicSource(const SourceEntry& entry) {
  if (driverState.compileOptions.Contains("/A ")) {
    driverState.linkWanted = false;
    driverState.checkDates = false;
  }
  AwaitObjectOf(entry);
  // The date test also looks at every file the source includes.
  bool compile = !driverState.checkDates || BasicObjectIsOutOfDate(WithExtension(entry.namePart, ".OBJ"),
                                                                   WithExtension(entry.namePart, ".BAS"),
                                                                   dateTestFiles[0]);
  if (compile) {
    CommandTail tail = entry.namePart;
    tail.Append(",,");
    tail.Append(entry.namePart);
    tail.Append(",");
    tail.Append(driverState.compileOptions);
    // The listing stays when one was asked for.
    RunSourceTool("BC", tail, entry, driverState.compileOptions.Contains("/A"));
  }
}

void BuildAssemblerSource(const SourceEntry& entry) {
  AwaitObjectOf(entry);
  if (driverState.checkDates &&
      !IsOutOfDate(WithExtension(entry.namePart, ".OBJ"), WithExtension(entry.namePart, ".ASM"))) {
    return;
  }
  RunSourceTool("MASM", WithExtension(entry.namePart, ";"), entry, true);
}

}  // namespace

DirectoryPart DirectoryToEnter(const DirectoryPart& directoryPart) {
  DirectoryPart dir = directoryPart;
  bool isRoot = dir.Length() == 3 && dir.At(2) == ':' && dir.At(3) == '\\';
  if (!isRoot && dir.At(dir.Length()) == '\\') dir.Truncate(static_cast<uint16_t>(dir.Length() - 1));
  return dir;
}

void EnterSource(const SourceEntry& entry) {
  if (driverState.exeBase.IsEmpty()) {
    driverState.exeBase = entry.directoryPart;
    driverState.exeBase.Append(entry.namePart);
  }
  // A failure to enter the directory is not reported; the steps after it
  // then run wherever the driver stands.
  ChangeDirectory(DirectoryToEnter(entry.directoryPart));
}

void BuildSource(const SourceEntry& entry) {
  const ExtensionPart& ext = entry.extensionPart;
  if (ext.Equals(".BAS")) {
    BuildBasicSource(entry);
  } else if (ext.Equals(".ASM")) {
    BuildAssemblerSource(entry);
  } else if (!ext.Equals(".OBJ")) {
    LineText message = "Bad filename : ";
    message.Append(entry.namePart);
    message.Append(ext);
    DosName path = entry.directoryPart;
    path.Append(entry.namePart);
    path.Append(ext);
    FinishToolsUnderWay();  // the tools of the sources before it are shown first
    FatalFileError(message, path);
  }
  ReturnToStartDirectory();
}

bool IsOutOfDate(const DosName& objectName, const DosName& sourceName) {
  TextFile& object = dateTestFiles[0];
  TextFile& source = dateTestFiles[1];
  if (OpenTextFile(object, objectName) != 0) return true;  // missing: build it
  if (OpenTextFile(source, sourceName) != 0) {
    CloseTextFile(object);
    return false;
  }
  // Stamps compare as unsigned numbers, so dates from 2044 on (the top bit
  // of the year field) still come after 1980.
  uint32_t objectStamp = GetFileStamp(object);
  uint32_t sourceStamp = GetFileStamp(source);
  CloseTextFile(source);
  CloseTextFile(object);
  return objectStamp <= sourceStamp;
}

}  // namespace zel
