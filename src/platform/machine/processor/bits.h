// The 386's instructions on bits: BT, BTS, BTR and BTC (by a register or
// an immediate), BSF and BSR, SETcc.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_BITS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_BITS_H

#include "platform/machine/processor/core.h"

namespace zel {
namespace machine {
namespace processor {

// In the order of 0Fh BAh's reg field (4-7).
enum BitOperation : uint8_t { BT = 4, BTS = 5, BTR = 6, BTC = 7 };

void BitTestByRegister(Core& c);           // 0Fh A3h
void BitTestAndSetByRegister(Core& c);     // 0Fh ABh
void BitTestAndResetByRegister(Core& c);   // 0Fh B3h
void BitTestAndComplementByRegister(Core& c);  // 0Fh BBh
void BitTestByImmediate(Core& c);          // 0Fh BAh /4-/7
void BitScanForward(Core& c);              // 0Fh BCh
void BitScanReverse(Core& c);              // 0Fh BDh
void SetByteIf(Core& c, uint8_t test);     // 0Fh 90h-9Fh

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
