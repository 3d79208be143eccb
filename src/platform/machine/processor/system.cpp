#include "platform/machine/processor/system.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

// SGDT and SIDT: the limit, the 24-bit base, and a last byte the 80286
// stores as FFh.
void StoreTableRegister(Core& c, const ModRm& m, const uint8_t (&table)[6]) {
  RequireMemory(m);
  for (uint32_t i = 0; i < 6; ++i) Write<1>(c, m.segment, (m.offset + i) & 0xFFFF, table[i]);
}
void LoadTableRegister(Core& c, const ModRm& m, uint8_t (&table)[6]) {
  RequireMemory(m);
  uint8_t bytes[5];
  for (uint32_t i = 0; i < 5; ++i) bytes[i] = Read<1>(c, m.segment, (m.offset + i) & 0xFFFF);
  for (int i = 0; i < 5; ++i) table[i] = bytes[i];
  table[5] = 0xFF;
}

// The machine status word loaded (LMSW, or the low half of CR0): PE ends
// the run.
void LoadStatusWord(Core& c, uint32_t value) {
  if (value & protectionEnable) RefuseProtectedMode();
  constexpr uint16_t loaded = monitorCoprocessor | emulateCoprocessor | taskSwitched;
  c.msw = static_cast<uint16_t>((c.msw & ~loaded) | (value & loaded));
}

}  // namespace

// The run loop gives the result the instruction's address.
void RefuseProtectedMode() { throw RunEnded{RunResult{RunEnd::protectedMode, 0}}; }

void DescriptorTables(Core& c, const ModRm& m) {
  switch (m.reg) {
    case 0: StoreTableRegister(c, m, c.gdtr); return;
    case 1: StoreTableRegister(c, m, c.idtr); return;
    case 2: LoadTableRegister(c, m, c.gdtr); return;
    case 3: LoadTableRegister(c, m, c.idtr); return;
    case 4: WriteRm<2>(c, m, c.msw); return;  // SMSW
    case 6: LoadStatusWord(c, ReadRm<2>(c, m)); return;  // LMSW
    default: RaiseFault(invalidOpcode);
  }
}

void MoveControl(Core& c, uint8_t modRm, bool toControl) {
  uint8_t which = (modRm >> 3) & 7;
  uint8_t reg = modRm & 7;
  if (which != 0 && which != 2 && which != 3) RaiseFault(invalidOpcode);
  if (!toControl) {
    SetReg32(c, reg, which == 0 ? c.msw & 0x000F : 0);  // PE, MP, EM, TS; no paging, no coprocessor type
    return;
  }
  if (which != 0) return;  // CR2, CR3: no paging, nothing reads them
  uint32_t value = Reg32(c, reg);
  if (value & 0x80000000u) RefuseProtectedMode();  // paging, which needs protected mode
  LoadStatusWord(c, value);
}

void MoveDebug(Core& c, uint8_t modRm, bool toDebug) {
  if (!toDebug) SetReg32(c, modRm & 7, 0);  // no breakpoint is ever set
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
