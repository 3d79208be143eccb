#include "platform/machine/processor/dispatch.h"

#include <string.h>

namespace zel {
namespace machine {
namespace processor {

uint32_t DispatchAfterPrefix(Core& c, Cursor k) {
  DispatchBySwitch(c, k, Fetch8(k));
  return k.n;
}

void CheckLength(Core& c, uint16_t start) {
  uint32_t limit = c.operand32 || c.address32 ? 15 : 10;
  if (InstructionLength(c, start) > limit) RaiseFault(segmentOverrun);
}

void FollowCodeSegment(Core& c) {
  uint32_t base = c.base[CS];
  c.codeBase = c.memory + base;
  uint32_t end = c.mask + 1;  // the first address the window must not reach
  if (base + codeWindow > end) {
    c.codeLimit = -1;
    return;
  }
  uint32_t limit = end - codeWindow - base;
  c.codeLimit = static_cast<int32_t>(limit < 0x10000 - codeWindow ? limit : 0x10000 - codeWindow);
  // A stop asked for while the limit was being set keeps its slow way.
  if (c.stopRequested || c.attention) RequestAttention(c);
}

const uint8_t* CodeWindow(const Core& c, uint8_t* window) {
  for (uint32_t i = 0; i < codeWindow; ++i) {
    window[i] = ReadLinear<1>(c, c.base[CS] + static_cast<uint16_t>(c.ip + i));
  }
  return window;
}

void ExecuteOne(Core& c) {
  uint8_t window[codeWindow];
  uint16_t start = c.ip;
  c.start = start;
  Cursor k{CodeAt(c, start, window), 1, start};
  DispatchBySwitch(c, k, k.code[0]);
  c.ip = NextIp(k);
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

RunResult EndedAt(Core& c, const RunEnded& ended) {
  c.ip = c.start;
  ForgetPrefixes(c);
  RunResult result = ended.result;
  if (result.end == RunEnd::protectedMode) result.address = c.base[CS] + c.start;
  return result;
}

const uint8_t* StartSlowly(Core& c, RunResult& result, uint8_t* window, bool& goOn) {
  goOn = false;
  if (c.stopRequested) {
    result = RunResult{RunEnd::stopped, 0};
    return nullptr;
  }
  if (c.attention) {
    if (c.flags.Trap()) {
      // One instruction, then the single-step trap: the trap comes after
      // it, not before.
      ExecuteOne(c);
      ++c.instructions;
      if (c.stopRequested) {
        result = RunResult{RunEnd::stopped, 0};
        return nullptr;
      }
      c.sink->Exception(singleStep);
      goOn = true;
      return nullptr;
    }
    c.attention = false;
    FollowCodeSegment(c);
  }
  goOn = true;
  return CodeAt(c, c.ip, window);
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
