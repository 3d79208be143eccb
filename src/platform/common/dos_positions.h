// DOS's file positions of 32 bits, as every host's seeks and writes for
// DOS programs keep them.
#ifndef ZEL_PLATFORM_COMMON_DOS_POSITIONS_H
#define ZEL_PLATFORM_COMMON_DOS_POSITIONS_H

#include <stdint.h>

namespace zel {
namespace host {

// Where a seek of `offset` from `origin` lands: from the start (0) the
// offset counts unsigned, from the position (1) or the end (2), which
// `base` gives, it is signed, and a sum past 4 GB wraps as DOS's own sum
// does. False for a place before the start.
bool DosSeekTarget(int64_t base, int32_t offset, uint8_t origin, uint32_t& target);

// The bytes a write at `position` can add before the file would pass the
// largest size DOS has, FFFFFFFFh bytes.
uint32_t RoomBelowLargestFileAt(int64_t position);

}  // namespace host
}  // namespace zel

#endif
