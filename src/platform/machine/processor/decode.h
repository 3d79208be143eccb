// Decoding and addressing: the ModRM byte (a register, or a memory operand
// of the 16-bit forms [BX+SI], [BP+DI+disp], [disp16], ...; with the 67h
// prefix the 386's 32-bit forms with their SIB byte) and the reads and
// writes of the operand it names.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_DECODE_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_DECODE_H

#include <stdint.h>

#include "platform/machine/processor/core.h"

namespace zel {
namespace machine {
namespace processor {

struct ModRm {
  uint8_t reg;      // bits 3-5: a register, or the operation of a group
  uint8_t rm;       // bits 0-2: the register when not in memory
  bool inMemory;    // mod != 3
  uint8_t segment;  // of a memory operand: its override or its default
  uint32_t offset;  // of a memory operand: the effective address
};

// The 32-bit forms (67h): a base register, or a SIB byte with a scaled
// index, and a displacement.
ModRm DecodeModRm32(Core& c, uint8_t byte);

ZEL_INLINE ModRm DecodeModRm(Core& c) {
  uint8_t byte = Fetch8(c);
  if (ZEL_UNLIKELY(c.address32)) return DecodeModRm32(c, byte);
  ModRm m;
  m.reg = (byte >> 3) & 7;
  m.rm = byte & 7;
  uint8_t mod = byte >> 6;
  m.inMemory = mod != 3;
  m.segment = DS;
  m.offset = 0;
  if (mod == 3) return m;
  uint16_t offset = 0;
  uint8_t fallback = DS;
  switch (m.rm) {
    case 0: offset = static_cast<uint16_t>(Word(c, BX) + Word(c, SI)); break;
    case 1: offset = static_cast<uint16_t>(Word(c, BX) + Word(c, DI)); break;
    case 2: offset = static_cast<uint16_t>(Word(c, BP) + Word(c, SI)); fallback = SS; break;
    case 3: offset = static_cast<uint16_t>(Word(c, BP) + Word(c, DI)); fallback = SS; break;
    case 4: offset = Word(c, SI); break;
    case 5: offset = Word(c, DI); break;
    case 6:
      if (mod == 0) {
        offset = Fetch16(c);
      } else {
        offset = Word(c, BP);
        fallback = SS;
      }
      break;
    default: offset = Word(c, BX); break;
  }
  if (mod == 1) {
    offset = static_cast<uint16_t>(offset + FetchSigned8(c));
  } else if (mod == 2) {
    offset = static_cast<uint16_t>(offset + Fetch16(c));
  }
  m.offset = offset;
  m.segment = DataSegment(c, fallback);
  return m;
}

template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type ReadRm(const Core& c, const ModRm& m) {
  return m.inMemory ? Read<Bytes>(c, m.segment, m.offset) : Reg<Bytes>(c, m.rm);
}
template <int Bytes>
ZEL_INLINE void WriteRm(Core& c, const ModRm& m, typename Size<Bytes>::Type value) {
  if (m.inMemory) {
    Write<Bytes>(c, m.segment, m.offset, value);
  } else {
    SetReg<Bytes>(c, m.rm, value);
  }
}

// The word after a memory operand (the segment of a far pointer, the
// upper bound of BOUND): its offset wraps within 16 bits, as the 80286
// reads the two words one after the other.
ZEL_INLINE uint16_t ReadWordAfter(const Core& c, const ModRm& m, uint32_t bytes) {
  uint32_t offset = m.offset + bytes;
  if (!c.address32) offset &= 0xFFFF;
  return Read<2>(c, m.segment, offset);
}

// The length in bytes of the instruction at CS:`at`, prefixes included, as
// the decoder would take it (nothing is changed).
uint32_t InstructionLength(const Core& c, uint16_t at);

// Forms that need a memory operand (LEA, LES, BOUND, far jumps through
// memory) raise an invalid opcode on a register.
ZEL_INLINE void RequireMemory(const ModRm& m) {
  if (ZEL_UNLIKELY(!m.inMemory)) RaiseFault(invalidOpcode);
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
