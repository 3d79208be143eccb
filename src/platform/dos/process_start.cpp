// The driver's start on DOS: what it keeps of the state DOS gave it (the
// program segment prefix, the end of its memory block, the command tail,
// its own file path), its critical-error handler, and the interrupt vectors
// it exchanges around each child.
#include "platform/dos/dos_runtime.h"
#include "platform/platform_start.h"
#include "platform/dos/program_start.h"

namespace zel {

namespace {

uint16_t blockEndAtStart;

// The vectors that the driver takes over, with the values of the other
// side: before the driver's start while the driver runs, and the driver's
// own while a child runs.
struct SavedVector {
  uint8_t number;
  FarPointer other;
};
SavedVector savedVectors[] = {{0x24, {0, 0}}};

FarPointer GetVector(uint8_t number) {
  DosRegisters registers = dos::Registers(static_cast<uint16_t>(0x3500 | number));
  CallDos(registers);
  return FarPointer{registers.es, registers.bx};
}

void SetVector(uint8_t number, FarPointer vector) {
  DosRegisters registers = dos::Registers(static_cast<uint16_t>(0x2500 | number));
  registers.ds = vector.segment;
  registers.dx = vector.offset;
  CallDos(registers);
}

// A failed DOS call gives its error code to the driver instead of DOS
// asking the user; "fail" is known from DOS 3.10 on, so older systems keep
// their own handler.
void TakeOverVectors() {
  for (SavedVector& saved : savedVectors) saved.other = GetVector(saved.number);
  if (dos::DosVersion() < 0x030A) return;
  SetVector(0x24, FarPointer{dos::CodeSegment(), dos::OffsetOf(reinterpret_cast<const void*>(&ZelCriticalError))});
}

}  // namespace

void SwapInterruptVectors() {
  for (SavedVector& saved : savedVectors) {
    FarPointer current = GetVector(saved.number);
    SetVector(saved.number, saved.other);
    saved.other = current;
  }
}

uint16_t ProgramSegmentPrefix() { return zelProgramSegment; }

// Nothing is allocated on a heap: its top is the end of the stack.
FarPointer HeapTop() { return FarPointer{dos::DataSegment(), dos::OffsetOf(__stack_top)}; }

uint16_t BlockEndAtStart() { return blockEndAtStart; }

// DOS gives the command tail and the program's path in the prefix and the
// environment, not as arguments.
bool StartPlatform(int, char**) {
  // The word at offset 2 of the prefix is the segment after the block.
  blockEndAtStart = dos::FarWord(zelProgramSegment, 2);
  dos::KeepCommandLine();
  TakeOverVectors();
  return true;
}

}  // namespace zel
