// Decimal arithmetic: DAA and DAS (packed BCD), AAA, AAS, AAM and AAD
// (unpacked), and SALC, which sets AL from the carry.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_BCD_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_BCD_H

#include "platform/machine/processor/core.h"

namespace zel {
namespace machine {
namespace processor {

void AdjustPacked(Core& c, bool down);    // DAA, DAS
void AdjustUnpacked(Core& c, bool down);  // AAA, AAS
void AdjustAfterMultiply(Core& c, uint8_t base);  // a divide error for a base of 0
void AdjustBeforeDivide(Core& c, uint8_t base);

// 27h DAA, 2Fh DAS, 37h AAA, 3Fh AAS, D4h AAM, D5h AAD, D6h SALC.
ZEL_INLINE void DecimalAdjustAfterAdd(Core& c, Cursor&) { AdjustPacked(c, false); }
ZEL_INLINE void DecimalAdjustAfterSubtract(Core& c, Cursor&) { AdjustPacked(c, true); }
ZEL_INLINE void AsciiAdjustAfterAdd(Core& c, Cursor&) { AdjustUnpacked(c, false); }
ZEL_INLINE void AsciiAdjustAfterSubtract(Core& c, Cursor&) { AdjustUnpacked(c, true); }
ZEL_INLINE void AsciiAdjustAfterMultiply(Core& c, Cursor& k) { AdjustAfterMultiply(c, Fetch8(k)); }
ZEL_INLINE void AsciiAdjustBeforeDivide(Core& c, Cursor& k) { AdjustBeforeDivide(c, Fetch8(k)); }
ZEL_INLINE void SetAlFromCarry(Core& c, Cursor&) { SetReg<1>(c, 0, c.flags.Carry() ? 0xFF : 0x00); }

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
