// The driver's command-line items, from the command tail of its program
// segment prefix, and its own file path, which DOS 3 and later put after the
// environment block.
#include "platform/dos/dos_runtime.h"
#include "platform/dos/program_start.h"

namespace zel {

namespace {

uint8_t commandTail[128];
uint8_t commandTailLength;
DosName programPath;

bool IsSeparator(uint8_t byte) { return byte <= 32; }

// The environment ends with an empty string; a word and the path follow.
DosName PathAfterEnvironment(uint16_t environment) {
  DosName path;
  uint16_t offset = 0;
  while (offset < 0x8000 && !(dos::FarByte(environment, offset) == 0 && dos::FarByte(environment, static_cast<uint16_t>(offset + 1)) == 0)) {
    ++offset;
  }
  if (offset >= 0x8000) return path;
  offset = static_cast<uint16_t>(offset + 4);  // the two zeros and the string count
  for (uint8_t byte; path.Length() < path.capacity && (byte = dos::FarByte(environment, offset)) != 0; ++offset) {
    path.AppendByte(byte);
  }
  return path;
}

}  // namespace

namespace dos {
void KeepCommandLine() {
  uint16_t psp = zelProgramSegment;
  uint8_t length = FarByte(psp, 0x80);
  if (length > 127) length = 127;
  for (uint8_t i = 0; i < length; ++i) {
    uint8_t byte = FarByte(psp, static_cast<uint16_t>(0x81 + i));
    if (byte == '\r') break;
    commandTail[commandTailLength++] = byte;
  }
  uint16_t environment = FarWord(psp, 0x2C);
  // Before DOS 3 the environment carries no path.
  if (DosVersion() >= 0x0300 && environment != 0) programPath = PathAfterEnvironment(environment);
}
}  // namespace dos

DosName ProgramFilePath() { return programPath; }

uint16_t ArgumentCount() {
  uint16_t count = 0;
  for (uint8_t i = 0; i < commandTailLength; ++i) {
    if (!IsSeparator(commandTail[i]) && (i == 0 || IsSeparator(commandTail[i - 1]))) ++count;
  }
  return count;
}

LineText ArgumentAt(uint16_t index) {
  LineText item;
  uint16_t count = 0;
  for (uint8_t i = 0; i < commandTailLength; ++i) {
    if (IsSeparator(commandTail[i])) continue;
    if (i == 0 || IsSeparator(commandTail[i - 1])) ++count;
    if (count == index) item.AppendByte(commandTail[i]);
    if (count > index) break;
  }
  return item;
}

LineText ArgumentTailFrom(uint16_t index) {
  LineText tail;
  uint16_t count = 0;
  for (uint8_t i = 0; i < commandTailLength; ++i) {
    if (!IsSeparator(commandTail[i]) && (i == 0 || IsSeparator(commandTail[i - 1]))) ++count;
    if (count >= index && index > 0) tail.AppendByte(commandTail[i]);
  }
  return tail;
}

}  // namespace zel
