// Running a child: DOS's EXEC (4B00h) with a parameter block that gives the
// child the driver's environment, the command tail (a count byte, at most
// 126 bytes and a carriage return) and the two file control blocks parsed
// from the tail, as a command interpreter fills them; then the child's
// completion value (4Dh).
#include "platform/dos/dos_runtime.h"
#include "platform/file_handles.h"

namespace zel {

namespace {

constexpr uint16_t longestTail = 126;

// A far address as DOS reads it: the offset first.
struct FarAddress {
  uint16_t offset;
  uint16_t segment;
};

struct [[gnu::packed]] ExecBlock {
  uint16_t environment;  // 0: a copy of the driver's
  FarAddress tail;
  FarAddress firstControlBlock;
  FarAddress secondControlBlock;
};

struct ChildStart {
  uint8_t tail[longestTail + 2];
  uint8_t firstControlBlock[37];
  uint8_t secondControlBlock[37];
  ExecBlock block;
};

uint16_t childExitCode = 0;

FarAddress Far(const void* object) { return FarAddress{dos::OffsetOf(object), dos::DataSegment()}; }

// Fills a file control block from the name at `position` of the tail (29h,
// skipping leading separators) and moves the position past it.
void ParseControlBlock(uint8_t* block, uint16_t& position) {
  DosRegisters registers = dos::Registers(0x2901);
  registers.si = position;
  registers.di = dos::OffsetOf(block);
  CallDos(registers);
  position = registers.si;
}

void PrepareStart(ChildStart& start, const LineText& tail) {
  uint16_t count = tail.Length() > longestTail ? longestTail : tail.Length();
  start.tail[0] = static_cast<uint8_t>(count);
  for (uint16_t i = 0; i < count; ++i) start.tail[1 + i] = tail.bytes[i];
  start.tail[1 + count] = '\r';
  for (uint8_t& byte : start.firstControlBlock) byte = 0;
  for (uint8_t& byte : start.secondControlBlock) byte = 0;
  uint16_t position = dos::OffsetOf(start.tail + 1);
  ParseControlBlock(start.firstControlBlock, position);
  ParseControlBlock(start.secondControlBlock, position);
  start.block.environment = 0;
  start.block.tail = Far(start.tail);
  start.block.firstControlBlock = Far(start.firstControlBlock);
  start.block.secondControlBlock = Far(start.secondControlBlock);
}

}  // namespace

void ExecuteProgram(const DosName& path, const LineText& tail) {
  lastDosError = dosOk;
  if (path.IsEmpty()) {
    lastDosError = dosFileNotFound;
    return;
  }
  ChildStart start;
  PrepareStart(start, tail);
  DosName name = path;  // zero-terminated
  FlushStandardOutput();  // the driver's lines stand before the child's
  uint32_t result = ZelExec(dos::OffsetOf(name.bytes), dos::OffsetOf(&start.block));
  if ((result & 0x10000) != 0) {
    lastDosError = static_cast<uint16_t>(result);
    return;
  }
  DosRegisters registers = dos::Registers(0x4D00);
  CallDos(registers);
  childExitCode = registers.ax;
}

uint16_t ChildExitCode() { return childExitCode; }

}  // namespace zel
