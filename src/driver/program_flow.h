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
