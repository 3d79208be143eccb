// The processor itself: the 80286's 0Fh instructions (the machine status
// word and the descriptor tables; those of protected mode are invalid in
// real mode, and one that would switch protected mode on ends the run),
// the 386's moves to and from its control registers (CR0 is the machine
// status word; the same rule), HLT, the coprocessor's ESC and WAIT (there
// is no coprocessor), and the I/O instructions (no device answers).
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_SYSTEM_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_SYSTEM_H

#include <stdint.h>

#include "platform/machine/processor/core.h"
#include "platform/machine/processor/decode.h"
#include "platform/machine/processor/strings.h"

namespace zel {
namespace machine {
namespace processor {

// The bits of the machine status word.
constexpr uint16_t protectionEnable = 0x0001;
constexpr uint16_t monitorCoprocessor = 0x0002;
constexpr uint16_t emulateCoprocessor = 0x0004;
constexpr uint16_t taskSwitched = 0x0008;

// 0Fh 00h: SLDT, STR, LLDT, LTR, VERR, VERW, all of protected mode.
[[noreturn]] ZEL_INLINE void ProtectedModeOnly(Core&, Cursor&) { RaiseFault(invalidOpcode); }
// 0Fh 01h: SGDT, SIDT, LGDT, LIDT, SMSW, LMSW.
void DescriptorTables(Core& c, const ModRm& m);
ZEL_INLINE void DescriptorGroup(Core& c, Cursor& k) { DescriptorTables(c, DecodeModRm(c, k)); }
// 0Fh 05h: LOADALL, which loads a whole state, protected mode among it.
[[noreturn]] void RefuseProtectedMode();
[[noreturn]] ZEL_INLINE void LoadAll(Core&, Cursor&) { RefuseProtectedMode(); }
// 0Fh 06h: CLTS.
ZEL_INLINE void ClearTaskSwitched(Core& c, Cursor&) { c.msw = static_cast<uint16_t>(c.msw & ~taskSwitched); }
// 0Fh 20h-23h: MOV to and from CR0-CR3 and the debug registers; the
// ModRM byte names the register and the control register (its mod field
// is ignored).
void MoveControl(Core& c, uint8_t modRm, bool toControl);
void MoveDebug(Core& c, uint8_t modRm, bool toDebug);
ZEL_INLINE void MoveFromControl(Core& c, Cursor& k) { MoveControl(c, Fetch8(k), false); }
ZEL_INLINE void MoveToControl(Core& c, Cursor& k) { MoveControl(c, Fetch8(k), true); }
ZEL_INLINE void MoveFromDebug(Core& c, Cursor& k) { MoveDebug(c, Fetch8(k), false); }
ZEL_INLINE void MoveToDebug(Core& c, Cursor& k) { MoveDebug(c, Fetch8(k), true); }

// An opcode the processor does not have.
[[noreturn]] ZEL_INLINE void Invalid(Core&, Cursor&) { RaiseFault(invalidOpcode); }

// F4h: HLT waits for an interrupt; none comes but the program's own, so
// the run goes on after it (or ends, where the test vectors want that).
ZEL_INLINE void Halt(Core& c, Cursor&) {
  if (c.haltEnds) {
    c.stopRequested = 1;
    RequestAttention(c);
  }
}

// D8h-DFh ESC: the operand decoded and nothing done, as on a machine whose
// coprocessor socket is empty: a status store leaves memory as it was.
// With EM or TS set in the machine status word, the processor raises
// interrupt 7 instead.
ZEL_INLINE void Escape(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (c.msw & (emulateCoprocessor | taskSwitched)) RaiseFault(coprocessorNotAvailable);
  // The operand's first word is reached all the same: at offset FFFFh it
  // runs past the segment.
  if (m.inMemory) CheckOffset<2>(m.offset);
}
// 9Bh WAIT: no coprocessor is ever busy.
ZEL_INLINE void Wait(Core& c, Cursor&) {
  if ((c.msw & (monitorCoprocessor | taskSwitched)) == (monitorCoprocessor | taskSwitched)) {
    RaiseFault(coprocessorNotAvailable);
  }
}

// E4h-E7h, ECh-EFh: reads give all bits set, writes go nowhere.
ZEL_INLINE void InAl(Core& c, Cursor&) { SetReg<1>(c, AX, static_cast<uint8_t>(floatingBus)); }
ZEL_INLINE void InAx(Core& c, Cursor&) {
  if (c.operand32) {
    SetReg32(c, AX, floatingBus);
  } else {
    SetWord(c, AX, static_cast<uint16_t>(floatingBus));
  }
}
ZEL_INLINE void InAlFromPort(Core& c, Cursor& k) {
  Fetch8(k);
  InAl(c, k);
}
ZEL_INLINE void InAxFromPort(Core& c, Cursor& k) {
  Fetch8(k);
  InAx(c, k);
}
ZEL_INLINE void OutToPort(Core&, Cursor& k) { Fetch8(k); }
ZEL_INLINE void InAlFromDx(Core& c, Cursor& k) { InAl(c, k); }
ZEL_INLINE void InAxFromDx(Core& c, Cursor& k) { InAx(c, k); }
ZEL_INLINE void OutToDx(Core&, Cursor&) {}

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
