// ZEL.CFG: found in the current directory, else beside the driver, and
// scanned line by line.
#ifndef ZEL_DRIVER_CONFIG_FILE_H
#define ZEL_DRIVER_CONFIG_FILE_H

#include "platform/text_file.h"

namespace zel {

// Opens ZEL.CFG for reading from one of its two places; false when neither
// can be opened.
bool OpenConfigFile(TextFile& file);

// Empties the option state, then scans every line of ZEL.CFG, if there is
// one.
void ReadConfigFile();

}  // namespace zel

#endif
