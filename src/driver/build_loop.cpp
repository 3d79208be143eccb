// Building every recorded source, then linking.
#include "driver/build_loop.h"

#include "build_steps/link_step.h"
#include "build_steps/source_build.h"
#include "build_steps/tools_under_way.h"
#include "common/driver_state.h"
#include "driver/program_end.h"

namespace zel {

void BuildAll() {
  if (driverState.sourceCount == 0) ShowUsage();
  // The count is read anew for each entry: metacommands of a source may
  // append entries, and those are built in this same loop.
  for (int16_t i = 1; i <= driverState.sourceCount; ++i) {
    BuildSource(SourceAt(i));
  }
  // The link takes the objects of every tool still under way.
  FinishToolsUnderWay();
  // Read only now: a source's options may have turned the link off.
  if (driverState.linkWanted) LinkProgram();
}

}  // namespace zel
