// The flags, kept lazily: an arithmetic instruction notes its operands,
// its result and its kind, and each flag is worked out only when an
// instruction reads it (a conditional jump, PUSHF, an interrupt). Most
// results are never looked at, so most instructions pay a few stores for
// their flags.
//
// The kinds: ADD and ADC (the carry already in the result), SUB, SBB,
// CMP and NEG (the borrow in the result), INC and DEC (which keep the
// carry), the logical instructions (carry and overflow clear), each for
// bytes, words and double words; and "known": the six arithmetic flags
// stand in the word, as instructions with flags of their own (shifts,
// multiplies, BCD) leave them.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_FLAGS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_FLAGS_H

#include <stdint.h>

#include "platform/machine/processor/compiler.h"

namespace zel {
namespace machine {
namespace processor {

constexpr uint16_t carryFlag = 0x0001;
constexpr uint16_t parityFlag = 0x0004;
constexpr uint16_t auxiliaryFlag = 0x0010;
constexpr uint16_t zeroFlag = 0x0040;
constexpr uint16_t signFlag = 0x0080;
constexpr uint16_t trapFlag = 0x0100;
constexpr uint16_t interruptFlag = 0x0200;
constexpr uint16_t directionFlag = 0x0400;
constexpr uint16_t overflowFlag = 0x0800;
constexpr uint16_t arithmeticFlags =
    carryFlag | parityFlag | auxiliaryFlag | zeroFlag | signFlag | overflowFlag;
// What a real-mode 80286 keeps of a value loaded into FLAGS: bits 1, 3, 5
// and 12-15 are not stored (bit 1 always reads as set).
constexpr uint16_t storedFlags = arithmeticFlags | trapFlag | interruptFlag | directionFlag;

// The kind of the last result: the operation times 4 plus the size (0
// bytes, 1 words, 2 double words).
enum FlagKind : uint8_t {
  known = 0,
  addKind = 4,
  subKind = 8,
  logicKind = 12,
  incKind = 16,
  decKind = 20,
};

struct ParityTable {
  bool even[256];
  constexpr ParityTable() : even() {
    for (int i = 0; i < 256; ++i) {
      int bits = 0;
      for (int b = 0; b < 8; ++b) bits += (i >> b) & 1;
      even[i] = (bits & 1) == 0;
    }
  }
};
constexpr ParityTable parity;

class Flags {
 public:
  // A result: `result` as the host computed it in 64 bits, so that the bit
  // above the operand holds the carry or the borrow.
  ZEL_INLINE void Note(uint8_t kind, uint32_t destination, uint32_t source, uint64_t result) {
    kind_ = kind;
    dst_ = destination;
    src_ = source;
    res_ = result;
  }
  // A logical instruction's result: carry, overflow and AF are clear
  // whatever the operands, so they are not kept.
  ZEL_INLINE void NoteLogic(uint8_t kind, uint64_t result) {
    kind_ = kind;
    res_ = result;
  }
  // INC and DEC keep the carry: it is worked out first and kept in the word.
  ZEL_INLINE void NoteKeepingCarry(uint8_t kind, uint32_t destination, uint64_t result) {
    word_ = static_cast<uint16_t>((word_ & ~carryFlag) | (Carry() ? carryFlag : 0));
    Note(kind, destination, 1, result);
  }

  ZEL_INLINE bool Carry() const {
    switch (kind_ & ~3) {
      case addKind: case subKind: return ((res_ >> Bits()) & 1) != 0;
      case logicKind: return false;
      default: return (word_ & carryFlag) != 0;
    }
  }
  ZEL_INLINE bool Zero() const { return kind_ == known ? (word_ & zeroFlag) != 0 : (res_ & Mask()) == 0; }
  ZEL_INLINE bool Sign() const { return kind_ == known ? (word_ & signFlag) != 0 : (res_ & SignBit()) != 0; }
  ZEL_INLINE bool Parity() const { return kind_ == known ? (word_ & parityFlag) != 0 : parity.even[res_ & 0xFF]; }
  ZEL_INLINE bool Overflow() const {
    uint64_t sign = SignBit();
    switch (kind_ & ~3) {
      case addKind: case incKind: return ((dst_ ^ res_) & (src_ ^ res_) & sign) != 0;
      case subKind: case decKind: return ((dst_ ^ src_) & (dst_ ^ res_) & sign) != 0;
      case logicKind: return false;
      default: return (word_ & overflowFlag) != 0;
    }
  }
  ZEL_INLINE bool Auxiliary() const {
    switch (kind_ & ~3) {
      case known: return (word_ & auxiliaryFlag) != 0;
      case logicKind: return false;
      default: return ((dst_ ^ src_ ^ res_) & 0x10) != 0;
    }
  }

  // The whole word, as PUSHF stores it.
  ZEL_INLINE uint16_t Word() const {
    if (kind_ == known) return static_cast<uint16_t>(word_ | 0x0002);
    uint16_t arithmetic = static_cast<uint16_t>(
        (Carry() ? carryFlag : 0) | (Parity() ? parityFlag : 0) | (Auxiliary() ? auxiliaryFlag : 0) |
        (Zero() ? zeroFlag : 0) | (Sign() ? signFlag : 0) | (Overflow() ? overflowFlag : 0));
    return static_cast<uint16_t>((word_ & ~arithmeticFlags) | arithmetic | 0x0002);
  }
  ZEL_INLINE void SetWord(uint16_t value) {
    word_ = static_cast<uint16_t>(value & storedFlags);
    kind_ = known;
  }
  // One flag set or cleared, the others kept.
  ZEL_INLINE void Set(uint16_t flag, bool on) {
    uint16_t value = Word();
    SetWord(static_cast<uint16_t>(on ? value | flag : value & ~flag));
  }
  // The control flags (TF, IF, DF) stand in the word whatever the kind.
  ZEL_INLINE bool Direction() const { return (word_ & directionFlag) != 0; }
  ZEL_INLINE bool Trap() const { return (word_ & trapFlag) != 0; }
  ZEL_INLINE void SetControl(uint16_t flag, bool on) {
    word_ = static_cast<uint16_t>(on ? word_ | flag : word_ & ~flag);
  }

 private:
  ZEL_INLINE uint32_t Bits() const { return 8u << (kind_ & 3); }
  ZEL_INLINE uint64_t Mask() const {
    constexpr uint32_t masks[4] = {0xFF, 0xFFFF, 0xFFFFFFFF, 0};
    return masks[kind_ & 3];
  }
  ZEL_INLINE uint64_t SignBit() const { return uint64_t{1} << (Bits() - 1); }

  uint64_t res_ = 0;
  uint32_t dst_ = 0;
  uint32_t src_ = 0;
  uint8_t kind_ = known;
  uint16_t word_ = 0x0002;
};

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
