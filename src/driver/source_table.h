// The table of every file to compile, assemble or link.
#ifndef ZEL_DRIVER_SOURCE_TABLE_H
#define ZEL_DRIVER_SOURCE_TABLE_H

#include "common/bounded_string.h"

namespace zel {

// Finds the file (the current directory, then PATH), and records its full
// path once; ends the run when it is missing or the table is full.
void AddSource(const NameText& name);

}  // namespace zel

#endif
