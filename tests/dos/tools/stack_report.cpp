// The process end of ZELSTK.EXE, the driver built for the stack test: the
// driver's own end, after one more line on standard output that gives the
// most stack the run used. The start-up code fills the stack with a pattern
// byte; the lowest byte that no longer holds it is the deepest the stack
// went (interrupt handlers that ran on it included).
#include "platform/dos/dos_runtime.h"
#include "platform/file_handles.h"
#include "platform/text_file.h"

namespace zel {

namespace {

uint16_t StackBytesUsed() {
  const uint8_t* byte = __stack_bottom;
  while (byte < __stack_top && *byte == dos::stackPattern) ++byte;
  return static_cast<uint16_t>(__stack_top - byte);
}

}  // namespace

void EndProgram(uint16_t haltCode) {
  FlushStandardOutput();
  NameText line = "ZEL-STACK ";
  line.Append(DecimalText(StackBytesUsed()));
  line.Append("\r\n");
  uint16_t written = 0;
  WriteHandle(StandardOutputHandle(), line.bytes, line.Length(), written);
  DosRegisters registers = dos::Registers(static_cast<uint16_t>(0x4C00 | (haltCode & 0xFF)));
  CallDos(registers);
  for (;;) {
  }
}

}  // namespace zel
