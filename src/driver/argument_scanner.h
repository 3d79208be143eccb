// The driver's command language: one argument line cut into tokens, each
// classified into sources, libraries, flags and option sets.
#ifndef ZEL_DRIVER_ARGUMENT_SCANNER_H
#define ZEL_DRIVER_ARGUMENT_SCANNER_H

#include "common/bounded_string.h"

namespace zel {

// Scans one argument line (upper-cased in place first).
void ScanArguments(LineText& line);

}  // namespace zel

#endif
