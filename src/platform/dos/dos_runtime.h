// What the DOS backend's files share: the values the start-up code keeps,
// reading far memory, and INT 21h calls that hand DOS a name.
#ifndef ZEL_PLATFORM_DOS_DOS_RUNTIME_H
#define ZEL_PLATFORM_DOS_DOS_RUNTIME_H

#include <stdint.h>

#include "common/bounded_string.h"
#include "platform/dos_services.h"

extern "C" {
// Set by the start-up code.
extern uint16_t zelProgramSegment;
// The stack's ends, from the linker script. The start-up code fills the
// stack with stackPattern.
extern uint8_t __stack_bottom[];
extern uint8_t __stack_top[];
// INT 21h AX=4B00h; AX in the low word, the carry flag in bit 16.
uint32_t ZelExec(uint16_t pathOffset, uint16_t blockOffset);
// The driver's critical-error handler (in the code segment).
void ZelCriticalError();
}

namespace zel {
namespace dos {

// The byte the start-up code fills the stack with.
constexpr uint8_t stackPattern = 0xA5;

// The data segment (DS = SS = ES while the driver runs).
inline uint16_t DataSegment() {
  uint16_t segment;
  asm volatile("movw %%ss, %0" : "=r"(segment));
  return segment;
}

inline uint16_t CodeSegment() {
  uint16_t segment;
  asm volatile("movw %%cs, %0" : "=r"(segment));
  return segment;
}

// The offset of a data or stack object within the data segment.
inline uint16_t OffsetOf(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// A byte or word of memory outside the data segment (the program segment
// prefix, the environment), read through FS so that DS and ES stay put.
inline uint8_t FarByte(uint16_t segment, uint16_t offset) {
  uint8_t byte;
  uint32_t address = offset;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "r"(address) : "memory");
  return byte;
}
inline uint16_t FarWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(FarByte(segment, offset) | FarByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

// Registers for a call: everything 0, DS and ES the driver's data segment.
DosRegisters Registers(uint16_t ax);

// INT 21h with DS:DX = the zero-terminated name; gives 0 or the error code.
uint16_t CallWithName(DosRegisters& registers, const DosName& name);

// The DOS version as major * 256 + minor.
uint16_t DosVersion();

}  // namespace dos
}  // namespace zel

#endif
