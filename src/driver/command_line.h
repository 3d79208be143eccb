// The command line, joined into one argument line and scanned.
#ifndef ZEL_DRIVER_COMMAND_LINE_H
#define ZEL_DRIVER_COMMAND_LINE_H

namespace zel {

// Joins the command-line items, each followed by a blank, into one line of
// at most 255 bytes and scans it.
void ScanCommandLine();

}  // namespace zel

#endif
