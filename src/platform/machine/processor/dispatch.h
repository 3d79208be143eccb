// The run loop: fetch an opcode, run its handler (opcode_table.h), until a
// stop is asked for or a fault ends the run. Exceptions raised inside an
// instruction come back here and go to the sink with IP at the
// instruction's first byte.
//
// Three ways of going from the opcode to its handler, from the same table:
// a switch, a table of function pointers, and a table of labels with the
// jump repeated after each handler ("threaded", a GCC and Clang
// extension). bench/dispatch_bench.cpp measures them on the same guest
// code; the processor uses the one that won there (processor.cpp).
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_DISPATCH_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_DISPATCH_H

#include <stdint.h>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/opcode_table.h"

namespace zel {
namespace machine {
namespace processor {

// One instruction after its prefixes, through a switch (also the way the
// prefixes go on to the rest of their instruction).
ZEL_NOINLINE void DispatchAfterPrefix(Core& c);

ZEL_INLINE void DispatchBySwitch(Core& c, uint8_t opcode) {
  switch (opcode) {
#define ZEL_CASE(byte, text, handler) \
  case byte: handler(c); return;
    ZEL_OPCODES(ZEL_CASE)
#undef ZEL_CASE
  }
}

using Handler = void (*)(Core&);
#define ZEL_POINTER(byte, text, handler) &handler,
constexpr Handler handlers[256] = {ZEL_OPCODES(ZEL_POINTER)};
#undef ZEL_POINTER

// A prefix: noted, then the rest of the instruction, then the prefixes
// forgotten. The 80286 takes at most ten bytes for one instruction (the
// 386, fifteen) and raises a segment overrun for a longer one; only an
// instruction with several prefixes can be so long.
void CheckLength(Core& c);
ZEL_INLINE void ContinueAfterPrefix(Core& c) {
  if (ZEL_UNLIKELY(++c.prefixBytes >= 4)) CheckLength(c);
  DispatchAfterPrefix(c);
  c.override = noOverride;
  c.repeat = 0;
  c.operand32 = false;
  c.address32 = false;
  c.prefixBytes = 0;
}
template <uint8_t Segment>
void SegmentPrefix(Core& c) {
  c.override = Segment;
  ContinueAfterPrefix(c);
}
template <uint8_t Segment>
void ExtraSegmentPrefix(Core& c) {
  RequireExtended(c);
  c.override = Segment;
  ContinueAfterPrefix(c);
}
template <uint8_t Kind>
void RepeatPrefix(Core& c) {
  c.repeat = Kind;
  ContinueAfterPrefix(c);
}

// The prefixes forgotten, as when an instruction faulted.
ZEL_INLINE void ForgetPrefixes(Core& c) {
  c.override = noOverride;
  c.repeat = 0;
  c.operand32 = false;
  c.address32 = false;
  c.prefixBytes = 0;
}

// What the loop does when a fault left an instruction: the registers as
// at its start, the exception delivered (or the run ended: an invalid
// opcode where no memory is was a jump into nowhere). False when the run
// ends with `result`.
bool DeliverFault(Core& c, uint8_t number, RunResult& result);
// A stop asked for, or the trap flag: false when the run ends.
bool Attend(Core& c, RunResult& result);

struct BySwitch {
  static ZEL_INLINE void One(Core& c, uint8_t opcode) { DispatchBySwitch(c, opcode); }
};
struct ByTable {
  static ZEL_INLINE void One(Core& c, uint8_t opcode) { handlers[opcode](c); }
};

// The loop around one instruction at a time, for the switch and the
// table of pointers.
template <class Way>
RunResult RunLoop(Core& c) {
  RunResult result{RunEnd::stopped, 0};
  for (;;) {
    try {
      for (;;) {
        if (ZEL_UNLIKELY(c.stopRequested | c.attention)) {
          if (!Attend(c, result)) return result;
        }
        c.start = c.ip;
        Way::One(c, Fetch8(c));
        ++c.instructions;
      }
    } catch (const ProcessorFault& fault) {
      ++c.instructions;
      if (!DeliverFault(c, fault.number, result)) return result;
    } catch (const RunEnded& ended) {
      c.ip = c.start;
      ForgetPrefixes(c);
      return ended.result;
    }
  }
}

#if defined(__GNUC__)
// The threaded loop: each handler ends with the jump to the next one.
inline RunResult RunThreaded(Core& c) {
#define ZEL_LABEL(byte, text, handler) &&op_##byte,
  static void* const labels[256] = {ZEL_OPCODES(ZEL_LABEL)};
#undef ZEL_LABEL
  RunResult result{RunEnd::stopped, 0};
  for (;;) {
    try {
    next:
      if (ZEL_UNLIKELY(c.stopRequested | c.attention)) {
        if (!Attend(c, result)) return result;
      }
      c.start = c.ip;
      ++c.instructions;
      goto* labels[Fetch8(c)];
#define ZEL_BODY(byte, text, handler) \
  op_##byte : handler(c);             \
  goto next;
      ZEL_OPCODES(ZEL_BODY)
#undef ZEL_BODY
    } catch (const ProcessorFault& fault) {
      if (!DeliverFault(c, fault.number, result)) return result;
    } catch (const RunEnded& ended) {
      c.ip = c.start;
      ForgetPrefixes(c);
      return ended.result;
    }
  }
}
#endif

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
