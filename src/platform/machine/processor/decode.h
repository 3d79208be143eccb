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
// index, and a displacement; `n` at the ModRM byte, and past what it
// takes of the code.
struct Decoded {
  ModRm m;
  uint32_t n;
};
Decoded DecodeModRm32(const Core& c, const uint8_t* code, uint32_t n);

// What a ModRM byte of the 16-bit forms says: its fields, and for a memory
// operand the base and index registers of its address (8, the register
// that is always 0, for none), its default segment (SS for those with
// BP), and its displacement: how many bytes, and how to cut the word that
// follows the ModRM byte to it (keep those bits, then extend the sign
// bit), so that no branch chooses among the three sizes.
struct ModRmForm {
  uint8_t reg;
  uint8_t rm;
  bool inMemory;
  uint8_t base;
  uint8_t index;
  uint8_t segment;
  uint8_t displacement;
  uint8_t unused;
  uint16_t keep;
  uint16_t sign;
};
struct ModRmForms {
  ModRmForm form[256];
  constexpr ModRmForms() : form() {
    constexpr uint8_t bases[8] = {BX, BX, BP, BP, SI, DI, BP, BX};  // [BX+SI] [BX+DI] [BP+SI] [BP+DI] [SI] [DI] [BP] [BX]
    constexpr uint8_t indexes[8] = {SI, DI, SI, DI, 8, 8, 8, 8};
    for (int byte = 0; byte < 256; ++byte) {
      ModRmForm& f = form[byte];
      uint8_t mod = static_cast<uint8_t>(byte >> 6);
      f.reg = (byte >> 3) & 7;
      f.rm = byte & 7;
      f.inMemory = mod != 3;
      f.base = bases[f.rm];
      f.index = indexes[f.rm];
      f.segment = (0x4C >> f.rm) & 1 ? SS : DS;
      f.displacement = mod == 1 ? 1 : mod == 2 ? 2 : 0;
      f.unused = 0;
      if (mod == 0 && f.rm == 6) {  // [disp16]
        f.base = 8;
        f.segment = DS;
        f.displacement = 2;
      }
      if (!f.inMemory) f.displacement = 0;
      f.keep = f.displacement == 1 ? 0x00FF : f.displacement == 2 ? 0xFFFF : 0;
      f.sign = f.displacement == 1 ? 0x0080 : f.displacement == 2 ? 0x8000 : 0;
    }
  }
};
constexpr ModRmForms modRmForms;

ZEL_INLINE ModRm DecodeModRm(Core& c, Cursor& k) {
  uint8_t byte = Fetch8(k);
  if (ZEL_UNLIKELY(c.address32)) {
    Decoded decoded = DecodeModRm32(c, k.code, k.n - 1);
    k.n = decoded.n;
    return decoded.m;
  }
  const ModRmForm& f = modRmForms.form[byte];
  ModRm m;
  m.reg = f.reg;
  m.rm = f.rm;
  m.inMemory = f.inMemory;
  m.segment = DS;
  m.offset = 0;
  if (!f.inMemory) return m;
  // The code window holds the two bytes after the ModRM byte whatever the
  // displacement's size.
  uint32_t word = static_cast<uint32_t>(k.code[k.n] | k.code[k.n + 1] << 8);
  uint32_t displacement = ((word & f.keep) ^ f.sign) - f.sign;
  k.n += f.displacement;
  m.offset = static_cast<uint16_t>(c.low[f.base] + c.low[f.index] + displacement);
  m.segment = DataSegment(c, f.segment);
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
