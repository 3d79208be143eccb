// The ends of the run: the fatal end, and the way back to the directory the
// driver started in. Below the driver and the build steps, which both end
// the run through here.
#ifndef ZEL_FLOW_PROGRAM_END_H
#define ZEL_FLOW_PROGRAM_END_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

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

// Makes the drive and directory of startDirectory current again.
void ReturnToStartDirectory();

}  // namespace zel

#endif
