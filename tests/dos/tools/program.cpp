// The program that the stand-in linker writes. It shows the tail it got
// and ends with the number its first item gives (0 without one). Given MEM
// as its first item, it shows the size of the memory block DOS gave it,
// which is what its parent left for a child; given VEC, it shows the
// critical-error vector (INT 24h) that it was started with.
#include "platform/dos/dos_runtime.h"
#include "tool.h"

namespace {

void SayHex(uint16_t value) {
  char digits[5];
  for (int i = 3; i >= 0; --i) {
    digits[i] = "0123456789ABCDEF"[value & 15];
    value = static_cast<uint16_t>(value >> 4);
  }
  digits[4] = 0;
  tool::Say(digits);
}

}  // namespace

int main() {
  tool::Text tail = tool::Tail();
  tool::Say("PROGRAM tail=[");
  tool::Say(tail);
  tool::Say("]\r\n");
  tool::Text first = tool::Field(tool::Trimmed(tail), ' ', 0);
  if (first.Equals("MEM")) {
    tool::Say("memory block: ");
    tool::SayNumber(static_cast<uint32_t>(tool::OwnBlockParagraphs()) * 16);
    tool::Say(" bytes\r\n");
    tool::Exit(0);
  }
  if (first.Equals("VEC")) {
    zel::DosRegisters registers = zel::dos::Registers(0x3524);
    zel::CallDos(registers);
    tool::Say("INT 24h: ");
    SayHex(registers.es);
    tool::Say(":");
    SayHex(registers.bx);
    tool::SayLineEnd();
    tool::Exit(0);
  }
  uint8_t status = 0;
  for (uint16_t i = 1; i <= first.Length() && first.At(i) >= '0' && first.At(i) <= '9'; ++i) {
    status = static_cast<uint8_t>(status * 10 + (first.At(i) - '0'));
  }
  tool::Exit(status);
}
