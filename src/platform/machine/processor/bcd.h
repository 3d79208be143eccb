// Decimal arithmetic: DAA and DAS (packed BCD), AAA, AAS, AAM and AAD
// (unpacked), and SALC, which sets AL from the carry.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_BCD_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_BCD_H

#include "platform/machine/processor/core.h"

namespace zel {
namespace machine {
namespace processor {

void DecimalAdjustAfterAdd(Core& c);         // 27h DAA
void DecimalAdjustAfterSubtract(Core& c);    // 2Fh DAS
void AsciiAdjustAfterAdd(Core& c);           // 37h AAA
void AsciiAdjustAfterSubtract(Core& c);      // 3Fh AAS
void AsciiAdjustAfterMultiply(Core& c);      // D4h AAM (divide error on a base of 0)
void AsciiAdjustBeforeDivide(Core& c);       // D5h AAD
ZEL_INLINE void SetAlFromCarry(Core& c) {  // D6h SALC
  SetReg<1>(c, 0, c.flags.Carry() ? 0xFF : 0x00);
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
