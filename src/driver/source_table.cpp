// The table of sources: every file found at once, recorded by its full
// path, each one once, at most 40.
#include "driver/source_table.h"

#include "build_steps/tools_under_way.h"
#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "driver/missing_file.h"
#include "flow/program_end.h"
#include "platform/dos_services.h"

namespace zel {

namespace {

bool IsRecorded(const SourceEntry& entry) {
  for (int16_t i = 1; i <= driverState.sourceCount; ++i) {
    if (SameEntry(SourceAt(i), entry)) return true;
  }
  return false;
}

}  // namespace

void AddSource(const NameText& name) {
  NameText wanted = name;
  LineText list = GetEnvironment("PATH");
  DosName found = SearchFileInList(wanted, list);
  if (found.IsEmpty()) FileNotFound(wanted, list);
  SourceEntry entry;
  SplitPath(ExpandPath(found), entry.directoryPart, entry.namePart, entry.extensionPart);
  if (IsRecorded(entry)) return;  // the file keeps its first place
  // The count is tested before it is raised, so it never names an entry
  // past the table, not even while the run ends.
  if (driverState.sourceCount >= maxSources) {
    FinishToolsUnderWay();  // the tools of the sources before it are shown first
    FatalExit("Too many programs", haltDriverError);
  }
  ++driverState.sourceCount;
  SourceAt(driverState.sourceCount) = entry;
}

}  // namespace zel
