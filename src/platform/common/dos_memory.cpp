#include "platform/common/dos_memory.h"

#include "platform/dos_services.h"

namespace zel {

namespace {

constexpr uint16_t programSegment = 0x1000;
constexpr FarPointer heapTop = {0x1A00, 0x0010};
constexpr uint16_t memoryTop = 0x9FFF;   // the end of conventional memory
constexpr uint16_t childNeeds = 0x1000;  // paragraphs a child needs to load

uint16_t blockSize = memoryTop - programSegment;  // all memory, as DOS gives it
bool vectorsSwapped = false;

}  // namespace

namespace host {

bool ChildCanLoad() { return memoryTop - programSegment - blockSize >= childNeeds; }

void ResetMemory() {
  blockSize = memoryTop - programSegment;
  vectorsSwapped = false;
}

}  // namespace host

void SwapInterruptVectors() {
  // Nothing to exchange on a host; the state is kept for symmetry.
  vectorsSwapped = !vectorsSwapped;
}

void CallDos(DosRegisters& r) {
  r.flags &= static_cast<uint16_t>(~carryFlag);
  switch (r.Ah()) {
    case 0x37:  // switch character
      if (r.Al() == 0) {
        r.dx = static_cast<uint16_t>((r.dx & 0xFF00) | '/');
        r.ax = static_cast<uint16_t>(r.ax & 0xFF00);
        return;
      }
      break;
    case 0x4A: {  // resize memory block
      if (r.es != programSegment) {
        r.ax = 9;  // invalid memory block
        r.flags |= carryFlag;
        return;
      }
      uint16_t largest = memoryTop - programSegment;
      if (r.bx <= largest) {
        blockSize = r.bx;
        return;
      }
      // As DOS does, a block that cannot grow that far grows to the most
      // there is, and the call reports the shortage.
      blockSize = largest;
      r.ax = dosNotEnoughMemory;
      r.bx = largest;
      r.flags |= carryFlag;
      return;
    }
    default:
      break;
  }
  r.ax = 1;  // invalid function
  r.flags |= carryFlag;
}

uint16_t ProgramSegmentPrefix() { return programSegment; }
FarPointer HeapTop() { return heapTop; }
uint16_t BlockEndAtStart() { return memoryTop; }

}  // namespace zel
