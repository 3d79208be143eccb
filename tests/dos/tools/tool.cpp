#include "tool.h"

#include "platform/dos/dos_runtime.h"

namespace tool {

using zel::DosRegisters;
namespace dos = zel::dos;

namespace {

bool Failed(const DosRegisters& registers) { return (registers.flags & zel::carryFlag) != 0; }

uint16_t Call(DosRegisters& registers) {
  zel::CallDos(registers);
  return Failed(registers) ? registers.ax : 0;
}

void WriteHandle(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  if (count == 0) return;
  DosRegisters registers = dos::Registers(0x4000);
  registers.bx = handle;
  registers.cx = count;
  registers.dx = dos::OffsetOf(bytes);
  Call(registers);
}

// INT 21h with DS:DX at the zero-terminated name.
uint16_t CallWithName(DosRegisters& registers, const Text& name) {
  Text copy = name;
  registers.dx = dos::OffsetOf(copy.bytes);
  return Call(registers);
}

}  // namespace

Text Tail() {
  Text tail;
  uint8_t count = dos::FarByte(zelProgramSegment, 0x80);
  for (uint8_t i = 0; i < count && i < 127; ++i) {
    uint8_t byte = dos::FarByte(zelProgramSegment, static_cast<uint16_t>(0x81 + i));
    if (byte == '\r') break;
    tail.AppendByte(byte);
  }
  return tail;
}

Text Field(const Text& text, uint8_t separator, uint16_t index) {
  Text field;
  uint16_t current = 0;
  for (uint16_t i = 1; i <= text.Length(); ++i) {
    if (text.At(i) == separator) {
      ++current;
    } else if (current == index) {
      field.AppendByte(text.At(i));
    }
  }
  return field;
}

Text Trimmed(const Text& text) {
  uint16_t first = 1;
  uint16_t last = text.Length();
  while (first <= last && text.At(first) == ' ') ++first;
  while (last >= first && text.At(last) == ' ') --last;
  return text.Slice(first, last);
}

void Say(const char* text) {
  uint16_t count = 0;
  while (text[count] != 0) ++count;
  WriteHandle(1, reinterpret_cast<const uint8_t*>(text), count);
}
void Say(const Text& text) { WriteHandle(1, text.bytes, text.Length()); }

void SayNumber(uint32_t number) {
  char digits[11];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  char out[12];
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  out[count] = 0;
  Say(out);
}

void SayLineEnd() { Say("\r\n"); }

bool ReadFile(const Text& name, uint8_t* bytes, uint16_t capacity, uint16_t& length) {
  length = 0;
  DosRegisters registers = dos::Registers(0x3D00);
  if (CallWithName(registers, name) != 0) return false;
  uint16_t handle = registers.ax;
  for (;;) {
    registers = dos::Registers(0x3F00);
    registers.bx = handle;
    registers.cx = static_cast<uint16_t>(capacity - length);
    registers.dx = dos::OffsetOf(bytes + length);
    if (registers.cx == 0 || Call(registers) != 0 || registers.ax == 0) break;
    length = static_cast<uint16_t>(length + registers.ax);
  }
  registers = dos::Registers(0x3E00);
  registers.bx = handle;
  Call(registers);
  return true;
}

bool WriteFile(const Text& name, const uint8_t* bytes, uint16_t length) {
  DosRegisters registers = dos::Registers(0x3C00);
  if (CallWithName(registers, name) != 0) return false;
  uint16_t handle = registers.ax;
  WriteHandle(handle, bytes, length);
  registers = dos::Registers(0x3E00);
  registers.bx = handle;
  return Call(registers) == 0;
}

bool FileExists(const Text& name) {
  DosRegisters registers = dos::Registers(0x4300);  // get attributes
  return CallWithName(registers, name) == 0 && (registers.cx & zel::attrDirectory) == 0;
}

bool NextLine(const uint8_t* bytes, uint16_t length, uint16_t& position, Text& line) {
  line.Clear();
  if (position >= length || bytes[position] == 0x1A) return false;
  while (position < length && bytes[position] != '\r' && bytes[position] != '\n') line.AppendByte(bytes[position++]);
  if (position < length && bytes[position] == '\r') ++position;
  if (position < length && bytes[position] == '\n') ++position;
  return true;
}

Text Environment(const char* name) {
  Text wanted = name;
  uint16_t environment = dos::FarWord(zelProgramSegment, 0x2C);
  Text entry;
  for (uint16_t offset = 0; offset < 0x8000; ++offset) {
    uint8_t byte = dos::FarByte(environment, offset);
    if (byte != 0) {
      entry.AppendByte(byte);
      continue;
    }
    if (entry.IsEmpty()) break;
    if (entry.Length() > wanted.Length() && entry.At(static_cast<uint16_t>(wanted.Length() + 1)) == '=' &&
        entry.Slice(1, wanted.Length()).Equals(wanted)) {
      return entry.Tail(static_cast<uint16_t>(wanted.Length() + 2));
    }
    entry.Clear();
  }
  return Text();
}

Text OwnPath() {
  uint16_t environment = dos::FarWord(zelProgramSegment, 0x2C);
  uint16_t offset = 0;
  while (offset < 0x8000 && !(dos::FarByte(environment, offset) == 0 && dos::FarByte(environment, static_cast<uint16_t>(offset + 1)) == 0)) ++offset;
  Text path;
  for (offset = static_cast<uint16_t>(offset + 4); dos::FarByte(environment, offset) != 0; ++offset) {
    path.AppendByte(dos::FarByte(environment, offset));
  }
  return path;
}

uint16_t OwnBlockParagraphs() {
  // The word at offset 2 of the prefix is the segment after the block.
  return static_cast<uint16_t>(dos::FarWord(zelProgramSegment, 2) - zelProgramSegment);
}

void ShrinkToFit() {
  DosRegisters registers = dos::Registers(0x4A00);
  registers.es = zelProgramSegment;
  registers.bx = static_cast<uint16_t>(dos::DataSegment() - zelProgramSegment +
                                       (dos::OffsetOf(__stack_top) + 15) / 16);
  zel::CallDos(registers);
}

uint16_t SkipBlanks(const Text& text, uint16_t position) {
  while (position <= text.Length() && text.At(position) == ' ') ++position;
  return position;
}

uint16_t WordEnd(const Text& text, uint16_t position) {
  while (position <= text.Length() && text.At(position) != ' ') ++position;
  return position;
}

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

}  // namespace

bool Run(const Text& program, const Text& tail, uint16_t& error, uint16_t& completion) {
  static uint8_t commandTail[128];
  static uint8_t emptyControlBlock[37];
  static ExecBlock block;
  commandTail[0] = static_cast<uint8_t>(tail.Length() > 126 ? 126 : tail.Length());
  for (uint16_t i = 0; i < commandTail[0]; ++i) commandTail[1 + i] = tail.bytes[i];
  commandTail[1 + commandTail[0]] = '\r';
  uint16_t data = dos::DataSegment();
  block.environment = 0;
  block.tail = FarAddress{dos::OffsetOf(commandTail), data};
  block.firstControlBlock = FarAddress{dos::OffsetOf(emptyControlBlock), data};
  block.secondControlBlock = block.firstControlBlock;
  Text name = program;  // zero-terminated
  uint32_t result = ZelExec(dos::OffsetOf(name.bytes), dos::OffsetOf(&block));
  if ((result & 0x10000) != 0) {
    error = static_cast<uint16_t>(result);
    return false;
  }
  DosRegisters registers = dos::Registers(0x4D00);
  zel::CallDos(registers);
  completion = registers.ax;
  return true;
}

void Exit(uint8_t status) {
  DosRegisters registers = dos::Registers(static_cast<uint16_t>(0x4C00 | status));
  zel::CallDos(registers);
  for (;;) {
  }
}

}  // namespace tool
