// The driver's entry and the order of the whole run.
#ifndef ZEL_DRIVER_PROGRAM_FLOW_H
#define ZEL_DRIVER_PROGRAM_FLOW_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/text_file.h"

namespace zel {

// The program entry: never returns.
[[noreturn]] void RunDriver();

// Prints the message (after an empty line) when it is not empty, returns to
// the start directory and ends the process with the status.
[[noreturn]] void FatalExit(const LineText& message, uint16_t status);

// FatalExit in two halves, for ends that say more on standard error in
// between: the message with its empty line, and the way back and the end.
void ShowFatalMessage(const LineText& message);
[[noreturn]] void EndRun(uint16_t status);

// FatalExit with status 10000 for a message that names a file, given by
// its full DOS path: with ZEL_REPORT=gnu, the editors' line follows.
[[noreturn]] void FatalFileError(const LineText& message, const DosName& path);

// Ends the run on a file found nowhere: "Can't find : " and the name, after
// it was looked for where the name points and then along `searchList`; the
// hints on standard error say why, where the host knows.
[[noreturn]] void FileNotFound(const NameText& name, const LineText& searchList);

// The scanner's note of a file name written with a slash in it, such as
// "SRC/APP" (cut into SRC and /APP): empty when the name had none.
void NoteFileNameAsWritten(const NameText& writtenAs);

// Prints the banner and the usage text and ends with status 10000.
[[noreturn]] void ShowUsage();

// Makes the drive and directory of startDirectory current again.
void ReturnToStartDirectory();

// The small steps of the run.
void ResetOptionState();
bool OpenConfigFile(TextFile& file);
void ReadConfigFile();
void ScanCommandLine();
void BuildAll();

}  // namespace zel

#endif
