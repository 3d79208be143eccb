#include "platform/machine/processor/dispatch.h"

namespace zel {
namespace machine {
namespace processor {

void DispatchAfterPrefix(Core& c) { DispatchBySwitch(c, Fetch8(c)); }

void LockPrefix(Core& c) { ContinueAfterPrefix(c); }

void CheckLength(Core& c) {
  uint32_t limit = c.operand32 || c.address32 ? 15 : 10;
  if (InstructionLength(c, c.start) > limit) RaiseFault(segmentOverrun);
}

void OperandSizePrefix(Core& c) {
  RequireExtended(c);
  c.operand32 = true;
  ContinueAfterPrefix(c);
}

void AddressSizePrefix(Core& c) {
  RequireExtended(c);
  c.address32 = true;
  ContinueAfterPrefix(c);
}

void ExtendedOpcode(Core& c) {
  uint8_t second = Fetch8(c);
  switch (second) {
#define ZEL_CASE(byte, processor, text, handler) \
  case byte:                                     \
    if (processor == 386) RequireExtended(c);    \
    handler(c);                                  \
    return;
    ZEL_EXTENDED_OPCODES(ZEL_CASE)
#undef ZEL_CASE
    default: RaiseFault(invalidOpcode);
  }
}

bool DeliverFault(Core& c, uint8_t number, RunResult& result) {
  c.ip = c.start;
  ForgetPrefixes(c);
  uint32_t at = (c.base[CS] + c.ip) & c.mask;
  if (number == invalidOpcode && at >= c.plan.noCodeStart && at < c.plan.noCodeEnd) {
    result = RunResult{RunEnd::noMemory, c.base[CS] + c.ip};
    return false;
  }
  c.sink->Exception(number);
  return true;
}

bool Attend(Core& c, RunResult& result) {
  if (c.stopRequested) {
    result = RunResult{RunEnd::stopped, 0};
    return false;
  }
  if (!c.flags.Trap()) {
    c.attention = false;
    return true;
  }
  // The trap flag: one instruction, then the single-step trap. The
  // instruction runs here so that the trap comes after it, not before.
  c.start = c.ip;
  try {
    DispatchBySwitch(c, Fetch8(c));
    ++c.instructions;
  } catch (const ProcessorFault& fault) {
    ++c.instructions;
    return DeliverFault(c, fault.number, result);
  }
  if (c.stopRequested) {
    result = RunResult{RunEnd::stopped, 0};
    return false;
  }
  c.sink->Exception(singleStep);
  return true;
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
