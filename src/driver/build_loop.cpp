// Building every recorded source, then linking.
#include "driver/build_loop.h"

#include "build_steps/link_step.h"
#include "build_steps/source_build.h"
#include "build_steps/tools_under_way.h"
#include "common/driver_state.h"
#include "driver/source_metacommands.h"
#include "driver/usage.h"

namespace zel {

namespace {

// One entry: its directory entered, a BASIC source's own arguments scanned
// there, then the build step. The options a source's $OPTION lines add
// hold for that source only.
void BuildEntry(const SourceEntry& entry) {
  EnterSource(entry);
  OptionSet savedOptions = driverState.compileOptions;
  if (entry.extensionPart.Equals(".BAS")) {
    NameText sourceName = entry.namePart;
    sourceName.Append(".BAS");
    ScanMetacommands(sourceName);
  }
  BuildSource(entry);
  driverState.compileOptions = savedOptions;
}

}  // namespace

void BuildAll() {
  if (driverState.sourceCount == 0) ShowUsage();
  // The count is read anew for each entry: metacommands of a source may
  // append entries, and those are built in this same loop.
  for (int16_t i = 1; i <= driverState.sourceCount; ++i) {
    BuildEntry(SourceAt(i));
  }
  // The link takes the objects of every tool still under way.
  FinishToolsUnderWay();
  // Read only now: a source's options may have turned the link off.
  if (driverState.linkWanted) LinkProgram();
}

}  // namespace zel
