// The 386's instructions on bits: BT, BTS, BTR and BTC (by a register or
// an immediate), BSF and BSR, SETcc.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_BITS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_BITS_H

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

// In the order of 0Fh BAh's reg field (4-7).
enum BitOperation : uint8_t { BT = 4, BTS = 5, BTR = 6, BTC = 7 };

// The bit a register numbers (which reaches past a memory operand), or an
// immediate one, tested and changed.
void TestBitByRegister(Core& c, const ModRm& m, uint8_t operation);
void TestBitByImmediate(Core& c, const ModRm& m, uint8_t bit);
void ScanBits(Core& c, const ModRm& m, bool forward);
void SetByteIf(Core& c, const ModRm& m, uint8_t test);

// 0Fh A3h, ABh, B3h, BBh, BAh, BCh, BDh.
ZEL_INLINE void BitTestByRegister(Core& c, Cursor& k) { TestBitByRegister(c, DecodeModRm(c, k), BT); }
ZEL_INLINE void BitTestAndSetByRegister(Core& c, Cursor& k) { TestBitByRegister(c, DecodeModRm(c, k), BTS); }
ZEL_INLINE void BitTestAndResetByRegister(Core& c, Cursor& k) { TestBitByRegister(c, DecodeModRm(c, k), BTR); }
ZEL_INLINE void BitTestAndComplementByRegister(Core& c, Cursor& k) { TestBitByRegister(c, DecodeModRm(c, k), BTC); }
ZEL_INLINE void BitTestByImmediate(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  TestBitByImmediate(c, m, Fetch8(k));
}
ZEL_INLINE void BitScanForward(Core& c, Cursor& k) { ScanBits(c, DecodeModRm(c, k), true); }
ZEL_INLINE void BitScanReverse(Core& c, Cursor& k) { ScanBits(c, DecodeModRm(c, k), false); }

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
