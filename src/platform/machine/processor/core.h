// The state of the processor that every instruction works on: the
// registers, the flags (kept lazily, flags.h), the memory with its
// address mask, and the instruction under way (its start, its prefixes).
// Memory is reached only through the functions here, which wrap addresses
// as the address lines do, raise the segment overrun of an operand that
// runs past offset FFFFh, and end the run on a store where no RAM is.
//
// The processor is an 80286 in real mode. The machine's also runs the
// 80386's real-mode instructions, which the 80286 refuses as invalid
// opcodes: 32-bit registers and operands (the 66h prefix), 32-bit
// addressing (67h), FS and GS, the 386's 0Fh opcodes. The project's own
// DOS programs are such code (a C++ compiler's 16-bit output).
//
// Faults leave an instruction through a C++ exception (ProcessorFault),
// which the run loop catches: an instruction that faults changes nothing
// of the registers (but SI, DI and CX of a string instruction, as the
// 80286 leaves them), as on the processor.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_CORE_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_CORE_H

#include <signal.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "platform/machine/cpu.h"
#include "platform/machine/processor/compiler.h"
#include "platform/machine/processor/flags.h"

namespace zel {
namespace machine {
namespace processor {

// The general registers in the order of their encoding (the byte
// registers AL..BH are numbered 0-3 for the low bytes of AX..BX, 4-7 for
// their high bytes), and the segment registers in theirs.
enum GeneralRegister : uint8_t { AX, CX, DX, BX, SP, BP, SI, DI };
enum SegmentRegister : uint8_t { ES, CS, SS, DS, FS, GS };

// The exceptions of real mode.
constexpr uint8_t divideError = 0;
constexpr uint8_t singleStep = 1;
constexpr uint8_t breakpoint = 3;
constexpr uint8_t overflowTrap = 4;
constexpr uint8_t boundRange = 5;
constexpr uint8_t invalidOpcode = 6;
constexpr uint8_t coprocessorNotAvailable = 7;
constexpr uint8_t segmentOverrun = 13;

// An exception raised inside an instruction: the run loop delivers it with
// IP at the instruction's first byte.
struct ProcessorFault {
  uint8_t number;
};
// A run that must end (a store where no RAM is, protected mode).
struct RunEnded {
  RunResult result;
};

// How the address space looks: its size (a power of two: 1 MB wraps as
// with the A20 line off, 16 MB is what a 286 reaches with it on) and where
// stores fail. Below writableEnd is RAM; from writableEnd to romStart no
// memory answers a store; from romStart up it is ROM. Code fetched from
// [noCodeStart, noCodeEnd) ends the run as a jump where no memory is.
struct MemoryPlan {
  uint32_t size;
  uint32_t writableEnd;
  uint32_t romStart;
  uint32_t noCodeStart;
  uint32_t noCodeEnd;
};

struct Core {
  // EAX ECX EDX EBX ESP EBP ESI EDI in halves: real-mode code works on
  // the low ones. low[8] is always 0, the missing register of an address
  // such as [SI] (decode.h).
  uint16_t low[9] = {};
  uint16_t high[8] = {};
  uint16_t s[6] = {};       // ES CS SS DS FS GS
  uint32_t base[6] = {};    // each segment register times 16
  // How much of each segment an operand reaches with a plain load or
  // store (Read and Write): offsets below readEnd stand in memory with no wrap
  // and no overrun, those below writeEnd in RAM too. At most 10000h.
  uint32_t readEnd[6] = {};
  uint32_t writeEnd[6] = {};
  uint16_t ip = 0;
  // The code of CS: memory at its base, and the last IP from which 32
  // bytes of code stand there in order. -1 sends every instruction the
  // slow way (the code copied, a stop or the trap flag attended to): a
  // stop asked for from a signal handler sets it so.
  const uint8_t* codeBase = nullptr;
  volatile sig_atomic_t codeLimit = -1;
  uint16_t start = 0;       // IP of the first byte of the instruction under way

  // The prefixes of the instruction under way: the segment override (as
  // the segment that operands whose default is DS, or SS, go through:
  // segmentFor[DS] and segmentFor[SS], themselves without it), REP, the
  // operand and address sizes. Between instructions there are none
  // (AssumeNoPrefixes, dispatch.h).
  uint8_t segmentFor[6] = {ES, CS, SS, DS, FS, GS};
  bool overridden = false;
  uint8_t repeat = 0;       // F2h (REPNE) or F3h (REP, REPE), or 0
  bool operand32 = false;   // 66h
  bool address32 = false;   // 67h
  uint8_t prefixBytes = 0;

  // The 386's real-mode instructions as well (the machine), or the 80286
  // alone (the recorded vectors of an 80286).
  bool extended = true;

  Flags flags;
  uint16_t msw = 0xFFF0;    // the machine status word (LMSW/SMSW, CR0's low half)
  uint8_t gdtr[6] = {};     // the descriptor table registers as SGDT/SIDT store them
  uint8_t idtr[6] = {};

  uint8_t* memory = nullptr;
  uint32_t mask = 0;
  uint32_t writableEnd = 0;
  uint32_t romStart = 0;
  MemoryPlan plan = {};

  InterruptSink* sink = nullptr;
  volatile sig_atomic_t stopRequested = 0;  // Stop(), maybe from a signal handler
  bool attention = false;                   // the trap flag is set
  bool haltEnds = false;                    // HLT ends the run (the test vectors' end)
  uint64_t instructions = 0;
};

// --- operand sizes ------------------------------------------------------

// What an operand of 1, 2 or 4 bytes is.
template <int Bytes>
struct Size {
  static_assert(Bytes == 1 || Bytes == 2 || Bytes == 4, "operands are bytes, words or double words");
  using Type = std::conditional_t<Bytes == 1, uint8_t, std::conditional_t<Bytes == 2, uint16_t, uint32_t>>;
  static constexpr int bits = Bytes * 8;
  static constexpr uint32_t mask = static_cast<Type>(~0u);
  static constexpr uint32_t sign = 1u << (bits - 1);
  static constexpr uint8_t flagSize = Bytes / 2;  // 0, 1, 2: the lazy flags' size of a result
};

// --- registers ----------------------------------------------------------

ZEL_INLINE uint16_t Word(const Core& c, uint8_t n) { return c.low[n]; }
ZEL_INLINE void SetWord(Core& c, uint8_t n, uint16_t value) { c.low[n] = value; }
ZEL_INLINE uint32_t Reg32(const Core& c, uint8_t n) { return c.low[n] | static_cast<uint32_t>(c.high[n]) << 16; }
ZEL_INLINE void SetReg32(Core& c, uint8_t n, uint32_t value) {
  c.low[n] = static_cast<uint16_t>(value);
  c.high[n] = static_cast<uint16_t>(value >> 16);
}
ZEL_INLINE uint8_t Al(const Core& c) { return static_cast<uint8_t>(c.low[AX]); }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A byte register in place: AL..BL the low bytes of AX..BX, AH..BH their
// high ones (a load or a store, no shift and no branch).
ZEL_INLINE const uint8_t* ByteRegister(const Core& c, uint8_t n) {
  return reinterpret_cast<const uint8_t*>(c.low) + ((n & 3) << 1) + (n >> 2);
}
ZEL_INLINE uint8_t* ByteRegister(Core& c, uint8_t n) {
  return reinterpret_cast<uint8_t*>(c.low) + ((n & 3) << 1) + (n >> 2);
}
#define ZEL_BYTE_REGISTERS 1
#endif

template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type Reg(const Core& c, uint8_t n) {
#if defined(ZEL_BYTE_REGISTERS)
  if (Bytes == 1) return *ByteRegister(c, n);
#else
  if (Bytes == 1) return static_cast<uint8_t>(c.low[n & 3] >> ((n & 4) << 1));
#endif
  if (Bytes == 2) return c.low[n];
  return static_cast<typename Size<Bytes>::Type>(Reg32(c, n));
}
template <int Bytes>
ZEL_INLINE void SetReg(Core& c, uint8_t n, typename Size<Bytes>::Type value) {
  if (Bytes == 1) {
#if defined(ZEL_BYTE_REGISTERS)
    *ByteRegister(c, n) = static_cast<uint8_t>(value);
#else
    uint16_t& word = c.low[n & 3];
    if (n & 4) {
      word = static_cast<uint16_t>((word & 0x00FF) | value << 8);
    } else {
      word = static_cast<uint16_t>((word & 0xFF00) | value);
    }
#endif
  } else if (Bytes == 2) {
    c.low[n] = static_cast<uint16_t>(value);
  } else {
    SetReg32(c, n, value);
  }
}

// CS's code window follows its base.
void FollowCodeSegment(Core& c);
// The next instructions go the slow way, where a stop and the trap flag
// are seen (safe from a signal handler).
ZEL_INLINE void RequestAttention(Core& c) { c.codeLimit = -1; }
// The part of a segment that lies below `end` (and below 64 KB), as an
// offset from the segment's base: 0 for a segment at or above it.
ZEL_INLINE uint32_t WindowBelow(uint32_t base, uint32_t end) {
  if (base >= end) return 0;
  return end - base < 0x10000 ? end - base : 0x10000;
}
ZEL_INLINE void SetSegment(Core& c, uint8_t n, uint16_t value) {
  c.s[n] = value;
  uint32_t base = static_cast<uint32_t>(value) << 4;
  c.base[n] = base;
  c.readEnd[n] = WindowBelow(base, c.mask + 1);
  c.writeEnd[n] = WindowBelow(base, c.writableEnd < c.mask + 1 ? c.writableEnd : c.mask + 1);
  if (n == CS) FollowCodeSegment(c);
}

// --- memory -------------------------------------------------------------

[[noreturn]] ZEL_NOINLINE void RaiseFault(uint8_t number);
ZEL_NOINLINE void CheckStore(Core& c, uint32_t linear, uint32_t bytes);

// Bytes in memory as a value: in one move on a little-endian host.
template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type LoadBytes(const uint8_t* at) {
  typename Size<Bytes>::Type value;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  memcpy(&value, at, Bytes);
#else
  value = 0;
  for (int i = 0; i < Bytes; ++i) value = static_cast<typename Size<Bytes>::Type>(value | at[i] << (8 * i));
#endif
  return value;
}
template <int Bytes>
ZEL_INLINE void StoreBytes(uint8_t* at, typename Size<Bytes>::Type value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  memcpy(at, &value, Bytes);
#else
  for (int i = 0; i < Bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
#endif
}

template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type ReadLinear(const Core& c, uint32_t linear) {
  const uint8_t* m = c.memory;
  uint32_t at = linear & c.mask;
  if (Bytes == 1) return m[at];
  if (ZEL_LIKELY(at + (Bytes - 1) <= c.mask)) return LoadBytes<Bytes>(m + at);
  uint32_t value = 0;
  for (int i = 0; i < Bytes; ++i) value |= static_cast<uint32_t>(m[(at + i) & c.mask]) << (8 * i);
  return static_cast<typename Size<Bytes>::Type>(value);
}
template <int Bytes>
ZEL_INLINE void WriteLinear(Core& c, uint32_t linear, typename Size<Bytes>::Type value) {
  uint8_t* m = c.memory;
  uint32_t at = linear & c.mask;
  if (ZEL_UNLIKELY(at + (Bytes - 1) >= c.writableEnd)) {
    CheckStore(c, at, Bytes);
    for (int i = 0; i < Bytes; ++i) m[(at + i) & c.mask] = static_cast<uint8_t>(value >> (8 * i));
    return;
  }
  StoreBytes<Bytes>(m + at, value);
}

// An operand that runs past offset FFFFh of its segment: the 80286 (and
// the 386 in real mode) raise a segment overrun there, where the 8086
// wrapped.
template <int Bytes>
ZEL_INLINE void CheckOffset(uint32_t offset) {
  if (ZEL_UNLIKELY(offset > 0x10000u - Bytes)) RaiseFault(segmentOverrun);
}

// An operand through a segment. The usual one lies inside the segment's
// plain window (one compare, then a plain load or store); any other takes
// the way with every rule: the overrun past FFFFh, the wrap of the address
// lines, the store where no RAM is.
template <int Bytes>
ZEL_NOINLINE typename Size<Bytes>::Type ReadSlowly(const Core& c, uint8_t segment, uint32_t offset) {
  CheckOffset<Bytes>(offset);
  return ReadLinear<Bytes>(c, c.base[segment] + offset);
}
template <int Bytes>
ZEL_NOINLINE void WriteSlowly(Core& c, uint8_t segment, uint32_t offset, typename Size<Bytes>::Type value) {
  CheckOffset<Bytes>(offset);
  WriteLinear<Bytes>(c, c.base[segment] + offset, value);
}
template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type Read(const Core& c, uint8_t segment, uint32_t offset) {
  if (ZEL_LIKELY(static_cast<uint64_t>(offset) + Bytes <= c.readEnd[segment])) {
    return LoadBytes<Bytes>(c.memory + c.base[segment] + offset);
  }
  return ReadSlowly<Bytes>(c, segment, offset);
}
template <int Bytes>
ZEL_INLINE void Write(Core& c, uint8_t segment, uint32_t offset, typename Size<Bytes>::Type value) {
  if (ZEL_LIKELY(static_cast<uint64_t>(offset) + Bytes <= c.writeEnd[segment])) {
    StoreBytes<Bytes>(c.memory + c.base[segment] + offset, value);
    return;
  }
  WriteSlowly<Bytes>(c, segment, offset, value);
}

// The segment an operand is read through: the override of the
// instruction, or the default of its addressing.
ZEL_INLINE uint8_t DataSegment(const Core& c, uint8_t fallback) {
  return c.overridden ? c.segmentFor[fallback] : fallback;
}

// --- instruction bytes --------------------------------------------------

// The bytes of the instruction under way: where its first byte stands (in
// memory, or in a copy of 32 bytes where they wrap at the end of the
// segment or of memory), how many the decoder has taken, and its IP.
// Handlers decode through it; the run loop sets IP to start + n after
// each instruction, so that a jump sets n to its target's distance.
struct Cursor {
  const uint8_t* code;
  uint32_t n;
  uint16_t start;
};
constexpr uint32_t codeWindow = 32;

ZEL_INLINE uint8_t Fetch8(Cursor& k) { return k.code[k.n++]; }
ZEL_INLINE uint16_t Fetch16(Cursor& k) {
  uint16_t value = static_cast<uint16_t>(k.code[k.n] | k.code[k.n + 1] << 8);
  k.n += 2;
  return value;
}
ZEL_INLINE uint32_t Fetch32(Cursor& k) {
  uint32_t value = static_cast<uint32_t>(k.code[k.n]) | static_cast<uint32_t>(k.code[k.n + 1]) << 8 |
                   static_cast<uint32_t>(k.code[k.n + 2]) << 16 | static_cast<uint32_t>(k.code[k.n + 3]) << 24;
  k.n += 4;
  return value;
}
ZEL_INLINE int8_t FetchSigned8(Cursor& k) { return static_cast<int8_t>(Fetch8(k)); }
template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type FetchImmediate(Cursor& k) {
  if (Bytes == 1) return Fetch8(k);
  if (Bytes == 2) return Fetch16(k);
  return static_cast<typename Size<Bytes>::Type>(Fetch32(k));
}

// The IP after the instruction, and a jump: the IP the next instruction
// starts at.
ZEL_INLINE uint16_t NextIp(const Cursor& k) { return static_cast<uint16_t>(k.start + k.n); }
ZEL_INLINE void SetNextIp(Cursor& k, uint16_t ip) { k.n = static_cast<uint16_t>(ip - k.start); }
// A jump to a 32-bit target in real mode: past the segment's 64 KB it
// faults.
ZEL_INLINE void JumpTo(Cursor& k, uint32_t target) {
  if (ZEL_UNLIKELY(target > 0xFFFF)) RaiseFault(segmentOverrun);
  SetNextIp(k, static_cast<uint16_t>(target));
}

// --- the stack (SS:SP: real mode's stack is 16-bit) ---------------------

template <int Bytes>
ZEL_INLINE void Push(Core& c, typename Size<Bytes>::Type value) {
  uint16_t sp = static_cast<uint16_t>(Word(c, SP) - Bytes);
  Write<Bytes>(c, SS, sp, value);
  SetWord(c, SP, sp);
}
template <int Bytes>
ZEL_INLINE typename Size<Bytes>::Type Pop(Core& c) {
  uint16_t sp = Word(c, SP);
  typename Size<Bytes>::Type value = Read<Bytes>(c, SS, sp);
  SetWord(c, SP, static_cast<uint16_t>(sp + Bytes));
  return value;
}
ZEL_INLINE void Push16(Core& c, uint16_t value) { Push<2>(c, value); }
ZEL_INLINE uint16_t Pop16(Core& c) { return Pop<2>(c); }

// --- flags and interrupts -----------------------------------------------

// FLAGS as PUSHF stores it: in real mode the 80286 keeps bits 12-15 clear;
// bit 1 is always set.
ZEL_INLINE uint16_t FlagsWord(const Core& c) { return c.flags.Word(); }
void SetFlagsWord(Core& c, uint16_t value);

// Hands an interrupt (an INT instruction, IP past it) to the sink, which
// may move CS:IP.
void SoftwareInterrupt(Core& c, uint8_t number);
ZEL_INLINE void SoftwareInterrupt(Core& c, Cursor& k, uint8_t number) {
  c.ip = NextIp(k);
  SoftwareInterrupt(c, number);
  SetNextIp(k, c.ip);
}

// The 386's instructions are invalid opcodes on an 80286 alone.
ZEL_INLINE void RequireExtended(const Core& c) {
  if (ZEL_UNLIKELY(!c.extended)) RaiseFault(invalidOpcode);
}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
