// String instructions: MOVS, CMPS, STOS, LODS, SCAS, and the INS and OUTS
// of the 186, each once or repeated by a REP prefix (CX times; CMPS and
// SCAS also stop on the zero flag that REPE or REPNE names). A fault in the
// middle of a repeat leaves SI, DI and CX at the element that faulted
// (as the 80286 leaves them: see TakePointer). With the 67h prefix they
// use ESI, EDI and ECX.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_STRINGS_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_STRINGS_H

#include <stdint.h>

#include <type_traits>

#include "platform/machine/processor/arithmetic.h"
#include "platform/machine/processor/core.h"

namespace zel {
namespace machine {
namespace processor {

// No device answers the machine's ports: a read gives all bits set.
constexpr uint32_t floatingBus = 0xFFFFFFFF;

// SI, DI and CX as the address size has them.
template <bool Address32>
ZEL_INLINE uint32_t Index(const Core& c, uint8_t n) {
  return Address32 ? Reg32(c, n) : Word(c, n);
}
template <bool Address32>
ZEL_INLINE void Advance(Core& c, uint8_t n, uint32_t step) {
  if (Address32) {
    SetReg32(c, n, Reg32(c, n) + step);
  } else {
    SetWord(c, n, static_cast<uint16_t>(Word(c, n) + step));
  }
}

// The 80286 moves SI or DI on before the access through it, so that an
// element that faults leaves the pointer moved; a store that faults in a
// repeat has also counted CX down once more. (Its handler must mend the
// registers before it starts the instruction again.)
template <int Bytes, bool Address32>
ZEL_INLINE uint32_t TakePointer(Core& c, uint8_t pointer, uint32_t step) {
  uint32_t offset = Index<Address32>(c, pointer);
  Advance<Address32>(c, pointer, step);
  return offset;
}
template <int Bytes, bool Address32>
ZEL_INLINE void StoreElement(Core& c, uint32_t offset, typename Size<Bytes>::Type value) {
  if (ZEL_UNLIKELY(offset > 0x10000u - Bytes)) {
    if (c.repeat != 0) Advance<Address32>(c, CX, static_cast<uint32_t>(-1));
    RaiseFault(segmentOverrun);
  }
  Write<Bytes>(c, ES, offset, value);
}

// One element of each instruction; `source` is DS or the override.
struct MoveString {
  static constexpr bool compares = false;
  static constexpr bool countsLate = false;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t source, uint32_t step) {
    auto value = Read<Bytes>(c, source, TakePointer<Bytes, Address32>(c, SI, step));
    StoreElement<Bytes, Address32>(c, TakePointer<Bytes, Address32>(c, DI, step), value);
  }
};
struct StoreString {
  static constexpr bool compares = false;
  static constexpr bool countsLate = false;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t, uint32_t step) {
    StoreElement<Bytes, Address32>(c, TakePointer<Bytes, Address32>(c, DI, step), Reg<Bytes>(c, AX));
  }
};
struct LoadString {
  static constexpr bool compares = false;
  static constexpr bool countsLate = false;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t source, uint32_t step) {
    SetReg<Bytes>(c, AX, Read<Bytes>(c, source, TakePointer<Bytes, Address32>(c, SI, step)));
  }
};
// CMPS reads ES:DI first, then DS:SI, and compares [SI] with [DI]; a
// repeat counts CX down between the two reads.
struct CompareStrings {
  static constexpr bool compares = true;
  static constexpr bool countsLate = true;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t source, uint32_t step) {
    uint32_t right = Read<Bytes>(c, ES, TakePointer<Bytes, Address32>(c, DI, step));
    if (c.repeat != 0) Advance<Address32>(c, CX, static_cast<uint32_t>(-1));
    uint32_t left = Read<Bytes>(c, source, TakePointer<Bytes, Address32>(c, SI, step));
    Alu<CMP, Bytes>(c, left, right);
  }
};
struct ScanString {
  static constexpr bool compares = true;
  static constexpr bool countsLate = false;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t, uint32_t step) {
    uint32_t right = Read<Bytes>(c, ES, TakePointer<Bytes, Address32>(c, DI, step));
    Alu<CMP, Bytes>(c, Reg<Bytes>(c, AX), right);
  }
};
// INS: what the port gives (nothing answers) to ES:DI.
struct InputString {
  static constexpr bool compares = false;
  static constexpr bool countsLate = false;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t, uint32_t step) {
    StoreElement<Bytes, Address32>(c, TakePointer<Bytes, Address32>(c, DI, step),
                                   static_cast<typename Size<Bytes>::Type>(floatingBus));
  }
};
// OUTS: DS:SI read and sent to a port that takes nothing.
struct OutputString {
  static constexpr bool compares = false;
  static constexpr bool countsLate = false;
  template <int Bytes, bool Address32>
  static ZEL_INLINE void Once(Core& c, uint8_t source, uint32_t step) {
    Read<Bytes>(c, source, TakePointer<Bytes, Address32>(c, SI, step));
  }
};

// Repeats of MOVS and STOS that need no care element by element: forward,
// 16-bit addresses, neither offset wrapping, all in RAM; true when done.
bool FastMove(Core& c, uint8_t source, int bytes);
bool FastStore(Core& c, int bytes);

template <class Operation, int Bytes, bool Address32>
ZEL_INLINE void RunString(Core& c, Cursor&) {
  uint8_t source = DataSegment(c, DS);
  uint32_t step = c.flags.Direction() ? static_cast<uint32_t>(-Bytes) : static_cast<uint32_t>(Bytes);
  if (c.repeat == 0) {
    Operation::template Once<Bytes, Address32>(c, source, step);
    return;
  }
  bool wantZero = c.repeat == 0xF3;
  while (Index<Address32>(c, CX) != 0) {
    if (!Operation::countsLate) Advance<Address32>(c, CX, static_cast<uint32_t>(-1));
    Operation::template Once<Bytes, Address32>(c, source, step);
    if (Operation::compares && c.flags.Zero() != wantZero) return;
  }
}

template <class Operation, int Bytes>
ZEL_INLINE void StringOf(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.address32)) {
    RunString<Operation, Bytes, true>(c, k);
    return;
  }
  if (c.repeat != 0) {
    if (std::is_same<Operation, MoveString>::value && FastMove(c, DataSegment(c, DS), Bytes)) return;
    if (std::is_same<Operation, StoreString>::value && FastStore(c, Bytes)) return;
  }
  RunString<Operation, Bytes, false>(c, k);
}
template <class Operation>
ZEL_INLINE void StringB(Core& c, Cursor& k) {
  StringOf<Operation, 1>(c, k);
}
template <class Operation>
ZEL_INLINE void StringV(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(c.operand32)) {
    StringOf<Operation, 4>(c, k);
  } else {
    StringOf<Operation, 2>(c, k);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
