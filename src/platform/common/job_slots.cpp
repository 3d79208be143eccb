#include "platform/common/job_slots.h"

#include "platform/child_jobs.h"

namespace zel {

namespace {

uint16_t jobSlots = 1;

}  // namespace

uint16_t JobSlots() { return jobSlots; }

namespace host {

void SetJobSlots(uint16_t slots) { jobSlots = slots == 0 ? 1 : slots; }

bool JobSlotsFrom(const char* value, unsigned processors, uint16_t& slots, std::string& error) {
  if (value == nullptr || value[0] == 0) {
    if (processors < 1) processors = 1;
    slots = static_cast<uint16_t>(processors > mostJobSlots ? mostJobSlots : processors);
    return true;
  }
  unsigned long number = 0;
  bool digits = true;
  for (const char* at = value; *at != 0 && digits; ++at) {
    digits = *at >= '0' && *at <= '9';
    if (digits && number <= mostJobSlots) number = number * 10 + static_cast<unsigned long>(*at - '0');
  }
  if (!digits || number < 1 || number > mostJobSlots) {
    error = "ZEL_JOBS: \"" + std::string(value) + "\" is not a number of tools to run at once (1 to " +
            std::to_string(mostJobSlots) + ")";
    return false;
  }
  slots = static_cast<uint16_t>(number);
  return true;
}

}  // namespace host
}  // namespace zel
