#include "platform/common/dos_positions.h"

namespace zel {
namespace host {

bool DosSeekTarget(int64_t base, int32_t offset, uint8_t origin, uint32_t& target) {
  int64_t sum = origin == 0 ? static_cast<int64_t>(static_cast<uint32_t>(offset)) : base + offset;
  if (sum < 0) return false;
  target = static_cast<uint32_t>(sum & 0xFFFFFFFFLL);
  return true;
}

uint32_t RoomBelowLargestFileAt(int64_t position) {
  return position >= 0xFFFFFFFFLL ? 0 : static_cast<uint32_t>(0xFFFFFFFFLL - position);
}

}  // namespace host
}  // namespace zel
