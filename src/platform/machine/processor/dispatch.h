// The run loop: take the bytes at CS:IP, run the handler of the first one
// (opcode_table.h), set IP past the instruction (or where it jumped), and
// again, until a stop is asked for or a fault ends the run. Exceptions
// raised inside an instruction come back here and go to the sink with IP
// at the instruction's first byte.
//
// Ways of going from the opcode to its handler, from the same table: a
// switch, a table of function pointers, and a table of labels with the
// jump repeated after each handler ("threaded", a GCC and Clang
// extension). bench/dispatch_bench.cpp measures them on the same guest
// code; the processor uses the one that won there where the compiler has
// it (processor.cpp).
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_DISPATCH_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_DISPATCH_H

#include <stdint.h>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/opcode_table.h"

namespace zel {
namespace machine {
namespace processor {

// The rest of an instruction after a prefix, through the switch; gives
// the cursor's count past it.
ZEL_NOINLINE uint32_t DispatchAfterPrefix(Core& c, Cursor k);

// A prefix: noted, then the rest of the instruction, then the prefixes
// forgotten. The 80286 takes at most ten bytes for one instruction (the
// 386, fifteen) and raises a segment overrun for a longer one; only an
// instruction with several prefixes can be so long.
void CheckLength(Core& c, uint16_t start);
ZEL_INLINE void ForgetPrefixes(Core& c) {
  c.segmentFor[DS] = DS;
  c.segmentFor[SS] = SS;
  c.overridden = false;
  c.repeat = 0;
  c.operand32 = false;
  c.address32 = false;
  c.prefixBytes = 0;
}
ZEL_INLINE void ContinueAfterPrefix(Core& c, Cursor& k) {
  if (ZEL_UNLIKELY(++c.prefixBytes >= 4)) CheckLength(c, k.start);
  k.n = DispatchAfterPrefix(c, k);
  ForgetPrefixes(c);
}
ZEL_INLINE void Override(Core& c, uint8_t segment) {
  c.segmentFor[DS] = segment;
  c.segmentFor[SS] = segment;
  c.overridden = true;
}
constexpr bool IsSegmentPrefix(uint8_t byte) {
  return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E || byte == 0x64 || byte == 0x65;
}
template <uint8_t Segment>
ZEL_INLINE void SegmentPrefix(Core& c, Cursor& k) {
  Override(c, Segment);
  ContinueAfterPrefix(c, k);
}
template <uint8_t Segment>
ZEL_INLINE void ExtraSegmentPrefix(Core& c, Cursor& k) {
  RequireExtended(c);
  Override(c, Segment);
  ContinueAfterPrefix(c, k);
}
template <uint8_t Kind>
ZEL_INLINE void RepeatPrefix(Core& c, Cursor& k) {
  c.repeat = Kind;
  ContinueAfterPrefix(c, k);
}
ZEL_INLINE void LockPrefix(Core& c, Cursor& k) { ContinueAfterPrefix(c, k); }
ZEL_INLINE void OperandSizePrefix(Core& c, Cursor& k) {
  RequireExtended(c);
  c.operand32 = true;
  ContinueAfterPrefix(c, k);
}
ZEL_INLINE void AddressSizePrefix(Core& c, Cursor& k) {
  RequireExtended(c);
  c.address32 = true;
  ContinueAfterPrefix(c, k);
}

ZEL_INLINE void ExtendedOpcode(Core& c, Cursor& k) {
  uint8_t second = Fetch8(k);
  switch (second) {
#define ZEL_CASE(byte, processor, text, handler) \
  case byte:                                     \
    if (processor == 386) RequireExtended(c);    \
    handler(c, k);                               \
    return;
    ZEL_EXTENDED_OPCODES(ZEL_CASE)
#undef ZEL_CASE
    default: RaiseFault(invalidOpcode);
  }
}

ZEL_INLINE void DispatchBySwitch(Core& c, Cursor& k, uint8_t opcode) {
  switch (opcode) {
#define ZEL_CASE(byte, text, handler) \
  case byte: handler(c, k); return;
    ZEL_OPCODES(ZEL_CASE)
#undef ZEL_CASE
  }
}

using Handler = void (*)(Core&, Cursor&);
#define ZEL_POINTER(byte, text, handler) &handler,
constexpr Handler handlers[256] = {ZEL_OPCODES(ZEL_POINTER)};
#undef ZEL_POINTER

// The bytes of the instruction at CS:IP: in memory where the next 32
// bytes stand in order there, else copied into `window` as the segment
// and the memory wrap.
const uint8_t* CodeWindow(const Core& c, uint8_t* window);
ZEL_INLINE const uint8_t* CodeAt(const Core& c, uint16_t ip, uint8_t* window) {
  if (ZEL_LIKELY(static_cast<int32_t>(ip) <= c.codeLimit)) return c.codeBase + ip;
  return CodeWindow(c, window);
}

// What the loop does when a fault left the instruction at c.start: the
// registers as at its start, the exception delivered (or the run ended:
// an invalid opcode where no memory is was a jump into nowhere). False
// when the run ends with `result`.
bool DeliverFault(Core& c, uint8_t number, RunResult& result);
// The end of a run from inside the instruction at c.start.
RunResult EndedAt(Core& c, const RunEnded& ended);
// What the loops do when an instruction at `start` left through an
// exception, `count` instructions run: true to go on, false with the
// run's result set.
ZEL_INLINE bool GoOnAfterFault(Core& c, uint16_t start, uint8_t number, uint64_t count, RunResult& result) {
  c.start = start;
  if (DeliverFault(c, number, result)) return true;
  c.instructions += count;
  return false;
}
ZEL_INLINE RunResult EndAfter(Core& c, uint16_t start, uint64_t count, const RunEnded& ended) {
  c.start = start;
  c.instructions += count;
  return EndedAt(c, ended);
}
// The slow way to the instruction at CS:IP: its bytes (copied into
// `window` where they wrap); or null: a stop asked for (`goOn` false, the
// run ends with `result`), or the trap flag (an instruction run here, then
// its trap; `goOn` true, the loop goes on from CS:IP).
const uint8_t* StartSlowly(Core& c, RunResult& result, uint8_t* window, bool& goOn);

// An instruction starts with no prefix noted: each prefixed instruction
// forgets its prefixes when it ends (ForgetPrefixes), and so does a fault
// or an end inside one. Told so, the compiler drops the tests of the
// prefixes from the handlers the run loop inlines; DispatchAfterPrefix
// keeps them.
ZEL_INLINE void AssumeNoPrefixes(const Core& c) {
  ZEL_ASSUME(!c.overridden && c.repeat == 0 && !c.operand32 && !c.address32);
}

struct BySwitch {
  static ZEL_INLINE void One(Core& c, Cursor& k, uint8_t opcode) {
    AssumeNoPrefixes(c);
    DispatchBySwitch(c, k, opcode);
  }
};
struct ByTable {
  static ZEL_INLINE void One(Core& c, Cursor& k, uint8_t opcode) { handlers[opcode](c, k); }
};

// The loop around one instruction at a time, for the switch and the
// table of pointers; Counting, the instructions counted as they run.
template <class Way, bool Counting = true>
RunResult RunLoop(Core& c) {
  RunResult result{RunEnd::stopped, 0};
  uint8_t window[codeWindow];
  uint64_t count = 0;
  uint16_t start = 0;
  for (;;) {
    try {
      // IP is kept here from one instruction to the next; the handlers
      // that hand CS:IP on (an interrupt) set it in the core themselves.
      uint16_t ip = c.ip;
      for (;;) {
        start = ip;
        const uint8_t* code;
        if (ZEL_LIKELY(static_cast<int32_t>(start) <= c.codeLimit)) {
          code = c.codeBase + start;
        } else {
          c.ip = start;
          bool goOn;
          code = StartSlowly(c, result, window, goOn);
          if (code == nullptr) {
            if (!goOn) break;
            ip = c.ip;
            continue;
          }
        }
        Cursor k{code, 1, start};
        Way::One(c, k, code[0]);
        ip = NextIp(k);
        if (Counting) ++count;
      }
      c.instructions += count;
      return result;
    } catch (const ProcessorFault& fault) {
      if (Counting) ++count;
      if (!GoOnAfterFault(c, start, fault.number, count, result)) return result;
    } catch (const RunEnded& ended) {
      return EndAfter(c, start, count, ended);
    }
  }
}

#if defined(ZEL_THREADED)
// Pairs the threaded loop runs in one body, the second right after the
// first with no jump to a handler of its own between them: after an
// instruction that sets the flags (an ALU operation, its immediate group,
// TEST, INC, DEC, the F6h/F7h/FEh groups; or a prefixed instruction), a
// JZ or JNZ, where the compiler sees the flags just noted; and after a
// few instructions, the one that most often follows them in the code of
// the time (measured on the real assembler, the usual idioms). The second
// runs as from its own body: counted, its IP checked as any
// instruction's (so a stop, the trap flag and code written over it are
// seen), a fault in it delivered at it.
constexpr bool SetsFlagsForJump(uint8_t byte) {
  return (byte < 0x40 && (byte & 7) < 6) || (byte >= 0x40 && byte < 0x50) || (byte >= 0x80 && byte <= 0x85) ||
         byte == 0xA8 || byte == 0xA9 || byte == 0xF6 || byte == 0xF7 || byte == 0xFE || IsSegmentPrefix(byte);
}
constexpr int UsualNext(uint8_t byte) {
  switch (byte) {
    case 0x55: return 0x8B;  // PUSH BP, MOV BP,SP
    case 0xE8: return 0x55;  // CALL, PUSH BP
    case 0x5D: return 0xC3;  // POP BP, RET
    case 0x50: return 0xE8;  // PUSH AX, CALL
    case 0x8B: return 0x8B;  // MOV reg,mem, MOV reg,mem
    case 0x89: return 0x89;  // MOV mem,reg, MOV mem,reg
    case 0xAC: return 0xAA;  // LODSB, STOSB
    case 0xC4: return 0x26;  // LES, then an operand through ES
    default: return -1;
  }
}
// The instruction at `code`, `start`, run as its own body would.
template <uint8_t Opcode>
ZEL_INLINE void RunAs(Core& c, const uint8_t* code, uint16_t start, uint16_t& ip) {
  AssumeNoPrefixes(c);
  Cursor k{code, 1, start};
  DispatchBySwitch(c, k, Opcode);
  ip = NextIp(k);
}

// The threaded loop: each handler ends with the fetch of the next
// instruction and the jump to its handler, so that each handler's jump is
// predicted on its own (the compiler is asked not to merge those tails).
template <bool Counting = true>
ZEL_KEEP_TAILS RunResult RunThreaded(Core& c) {
#define ZEL_LABEL(byte, text, handler) &&op_##byte,
  static void* const labels[256] = {ZEL_OPCODES(ZEL_LABEL)};
#undef ZEL_LABEL
  RunResult result{RunEnd::stopped, 0};
  uint8_t window[codeWindow];
  // Counted in the core as they run: a register more for the handlers.
  constexpr uint64_t count = 0;
  uint16_t start = 0;
  for (;;) {
    try {
      uint16_t ip = c.ip;
      // The bytes of the instruction at `start`; each body has a cursor
      // of its own over them, which the compiler keeps in registers.
      const uint8_t* code;
    next:
      start = ip;
      if (ZEL_LIKELY(static_cast<int32_t>(start) <= c.codeLimit)) {
        code = c.codeBase + start;
      } else {
        c.ip = start;
        bool goOn;
        code = StartSlowly(c, result, window, goOn);
        if (code == nullptr) {
          if (!goOn) return result;
          ip = c.ip;
          goto next;
        }
      }
      if (Counting) ++c.instructions;
      goto* labels[code[0]];
#define ZEL_PLAIN_NEXT                                             \
  start = ip;                                                      \
  if (ZEL_LIKELY(static_cast<int32_t>(start) <= c.codeLimit)) {    \
    code = c.codeBase + start;                                     \
    if (Counting) ++c.instructions;                                \
    goto* labels[code[0]];                                         \
  }                                                                \
  goto next;
#define ZEL_BODY(byte, text, handler)                              \
  op_##byte : {                                                    \
    AssumeNoPrefixes(c);                                           \
    Cursor k{code, 1, start};                                      \
    handler(c, k);                                                 \
    ip = NextIp(k);                                                \
  }                                                                \
  start = ip;                                                      \
  if (ZEL_LIKELY(static_cast<int32_t>(start) <= c.codeLimit)) {    \
    code = c.codeBase + start;                                     \
    if (Counting) ++c.instructions;                                \
    if (SetsFlagsForJump(byte) && (code[0] & 0xFE) == 0x74) {      \
      if (code[0] == 0x74) {                                       \
        RunAs<0x74>(c, code, start, ip);                           \
      } else {                                                     \
        RunAs<0x75>(c, code, start, ip);                           \
      }                                                            \
      ZEL_PLAIN_NEXT                                               \
    }                                                              \
    if (UsualNext(byte) >= 0 && code[0] == UsualNext(byte)) {      \
      RunAs<(UsualNext(byte) < 0 ? 0x90 : UsualNext(byte))>(c, code, start, ip); \
      ZEL_PLAIN_NEXT                                               \
    }                                                              \
    goto* labels[code[0]];                                         \
  }                                                                \
  goto next;
      ZEL_OPCODES(ZEL_BODY)
#undef ZEL_BODY
#undef ZEL_PLAIN_NEXT
    } catch (const ProcessorFault& fault) {
      if (!GoOnAfterFault(c, start, fault.number, count, result)) return result;
    } catch (const RunEnded& ended) {
      return EndAfter(c, start, count, ended);
    }
  }
}
#endif

// One instruction from CS:IP, with its prefixes, IP set after it (c.start
// at its start): what the trap flag and the processor's single step run.
void ExecuteOne(Core& c);

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
