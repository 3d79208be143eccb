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

[[noreturn]] void RefuseProtectedMode(Core& c) {
  throw RunEnded{RunResult{RunEnd::protectedMode, c.base[CS] + c.start}};
}

// The machine status word loaded (LMSW, or the low half of CR0): PE ends
// the run.
void LoadStatusWord(Core& c, uint32_t value) {
  if (value & protectionEnable) RefuseProtectedMode(c);
  constexpr uint16_t loaded = monitorCoprocessor | emulateCoprocessor | taskSwitched;
  c.msw = static_cast<uint16_t>((c.msw & ~loaded) | (value & loaded));
}

// The register operand of MOV CRn/DRn (its mod field is ignored).
uint8_t ControlOperand(Core& c, uint8_t& which) {
  uint8_t byte = Fetch8(c);
  which = (byte >> 3) & 7;
  return byte & 7;
}

}  // namespace

void DescriptorGroup(Core& c) {
  ModRm m = DecodeModRm(c);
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

void LoadAll(Core& c) { RefuseProtectedMode(c); }

void MoveFromControl(Core& c) {
  uint8_t which = 0;
  uint8_t target = ControlOperand(c, which);
  switch (which) {
    case 0: c.r[target] = c.msw & 0x000F; return;  // PE, MP, EM, TS; no paging, no coprocessor type
    case 2: case 3: c.r[target] = 0; return;
    default: RaiseFault(invalidOpcode);
  }
}

void MoveToControl(Core& c) {
  uint8_t which = 0;
  uint8_t source = ControlOperand(c, which);
  uint32_t value = c.r[source];
  switch (which) {
    case 0:
      if (value & 0x80000000u) RefuseProtectedMode(c);  // paging, which needs protected mode
      LoadStatusWord(c, value);
      return;
    case 2: case 3: return;  // no paging: nothing reads them
    default: RaiseFault(invalidOpcode);
  }
}

void MoveFromDebug(Core& c) {
  uint8_t which = 0;
  uint8_t target = ControlOperand(c, which);
  c.r[target] = 0;  // no breakpoint is ever set
}

void MoveToDebug(Core& c) {
  uint8_t which = 0;
  ControlOperand(c, which);
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
