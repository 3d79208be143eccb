// RUNNER STATUSFILE PROGRAM [ARGUMENTS]: runs the program (a path with its
// extension) with the rest of the tail, and writes the child's exit code to
// STATUSFILE as a decimal line; "end N" follows when it did not end normally
// (N the kind of end), "exec error N" stands there when it could not start.
// The batch files of the DOS tests use it, since their command interpreter
// loses exit codes.
#include "platform/dos/dos_runtime.h"
#include "tool.h"

namespace {

struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

struct [[gnu::packed]] ExecBlock {
  uint16_t environment;
  FarAddress tail;
  FarAddress firstControlBlock;
  FarAddress secondControlBlock;
};

uint16_t SkipBlanks(const tool::Text& text, uint16_t position) {
  while (position <= text.Length() && text.At(position) == ' ') ++position;
  return position;
}

uint16_t ItemEnd(const tool::Text& text, uint16_t position) {
  while (position <= text.Length() && text.At(position) != ' ') ++position;
  return position;
}

void AppendNumber(tool::Text& text, uint16_t number) {
  char digits[6];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number = static_cast<uint16_t>(number / 10);
  } while (number != 0);
  while (count > 0) text.AppendByte(static_cast<uint8_t>(digits[--count]));
}

}  // namespace

int main() {
  tool::Text tail = tool::Tail();
  uint16_t first = SkipBlanks(tail, 1);
  uint16_t firstEnd = ItemEnd(tail, first);
  uint16_t second = SkipBlanks(tail, firstEnd);
  uint16_t secondEnd = ItemEnd(tail, second);
  tool::Text statusFile = tail.Slice(first, static_cast<uint16_t>(firstEnd - 1));
  tool::Text program = tail.Slice(second, static_cast<uint16_t>(secondEnd - 1));
  tool::Text childTail = tail.Tail(secondEnd);

  static uint8_t commandTail[128];
  static uint8_t emptyControlBlock[37];
  commandTail[0] = static_cast<uint8_t>(childTail.Length());
  for (uint16_t i = 0; i < childTail.Length(); ++i) commandTail[1 + i] = childTail.bytes[i];
  commandTail[1 + childTail.Length()] = '\r';
  uint16_t data = zel::dos::DataSegment();
  static ExecBlock block;
  block.environment = 0;
  block.tail = FarAddress{zel::dos::OffsetOf(commandTail), data};
  block.firstControlBlock = FarAddress{zel::dos::OffsetOf(emptyControlBlock), data};
  block.secondControlBlock = block.firstControlBlock;

  tool::ShrinkToFit();
  uint32_t result = ZelExec(zel::dos::OffsetOf(program.bytes), zel::dos::OffsetOf(&block));
  tool::Text status;
  if ((result & 0x10000) != 0) {
    status.Append("exec error ");
    AppendNumber(status, static_cast<uint16_t>(result));
  } else {
    zel::DosRegisters registers = zel::dos::Registers(0x4D00);
    zel::CallDos(registers);
    AppendNumber(status, registers.Al());
    if (registers.Ah() != 0) {
      status.Append(" end ");
      AppendNumber(status, registers.Ah());
    }
  }
  status.Append("\r\n");
  tool::WriteFile(statusFile, status.bytes, status.Length());
  tool::Exit(0);
}
