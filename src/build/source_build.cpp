// PLACEHOLDER: this file holds only what the program flow needs to run; the
// build-steps work replaces it with the real build of a source (the
// metacommand scan, the date test, BC and MASM). It compiles nothing.
#include "build/source_build.h"

#include "common/driver_state.h"

namespace zel {

// Placeholder: only names the program after the first entry.
void BuildSource(SourceEntry entry) {
  if (driverState.exeBase.IsEmpty()) {
    driverState.exeBase = entry.directoryPart;
    driverState.exeBase.Append(entry.namePart);
  }
}

}  // namespace zel
