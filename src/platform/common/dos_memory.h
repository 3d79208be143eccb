// The driver's DOS memory block and the direct DOS calls around a child
// (switch character, memory resize), kept as DOS keeps them on every host:
// the driver starts owning all memory, and a child can be loaded only after
// the block was shrunk, so the launcher's shrink-run-restore order is kept
// honest on a host that needs no such step.
#ifndef ZEL_PLATFORM_COMMON_DOS_MEMORY_H
#define ZEL_PLATFORM_COMMON_DOS_MEMORY_H

namespace zel {
namespace host {

// True when the driver's block leaves room enough to load a child.
bool ChildCanLoad();
// The block owning all memory and the vectors as at start-up.
void ResetMemory();

}  // namespace host
}  // namespace zel

#endif
