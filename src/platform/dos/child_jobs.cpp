// DOS runs one program at a time: one slot, and no job is ever started.
#include "platform/child_jobs.h"

#include "platform/dos_services.h"

namespace zel {

uint16_t JobSlots() { return 1; }

bool RunsOnlyAlone(const DosName&) { return true; }

uint16_t StartJob(const DosName&, const LineText&, const NameText&) {
  lastDosError = 1;  // invalid function
  return 0;
}

uint16_t WaitForJob() { return 0; }
uint16_t JobStartError(uint16_t) { return 0; }
uint16_t JobCompletion(uint16_t) { return 0; }
void ShowJobOutput(uint16_t) {}
void DropJob(uint16_t) {}

}  // namespace zel
