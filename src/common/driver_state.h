// The one record that every part of the driver shares.
#ifndef ZEL_COMMON_DRIVER_STATE_H
#define ZEL_COMMON_DRIVER_STATE_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "common/option_set.h"
#include "common/source_entry.h"

namespace zel {

constexpr int16_t maxSources = 40;

struct DriverState {
  bool linkWanted;
  bool checkDates;
  bool runWanted;
  int16_t sourceCount;
  SourceEntry sourceTable[maxSources];  // entry i lives at index i - 1
  NameText exeBase;
  NameText startDirectory;
  NameText errorFileName;
  OptionSet compileOptions;
  OptionSet linkOptions;
  OptionSet libraryList;
  OptionSet runOptions;
};

extern DriverState driverState;

// Entry i (1..sourceCount) of the source table.
inline SourceEntry& SourceAt(int16_t i) { return driverState.sourceTable[i - 1]; }

}  // namespace zel

#endif
