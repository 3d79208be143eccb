// File handles on DOS: open (3Dh), create (3Ch), read (3Fh), write (40h),
// close (3Eh) and the date and time of an open file (5700h).
#include "platform/file_handles.h"

#include "common/lead_byte.h"
#include "platform/dos/dos_runtime.h"

namespace zel {

namespace {

bool HasWildcards(const DosName& name) {
  for (uint16_t i = 1; i <= name.Length(); ++i) {
    uint8_t byte = name.At(i);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte == '*' || byte == '?') {
      return true;
    }
  }
  return false;
}

uint16_t ErrorOf(const DosRegisters& registers) {
  return (registers.flags & carryFlag) != 0 ? registers.ax : dosOk;
}

// A transfer of `count` bytes between the handle and the driver's data.
uint16_t Transfer(uint16_t function, int32_t handle, const uint8_t* bytes, uint16_t count, uint16_t& done) {
  DosRegisters registers = dos::Registers(function);
  registers.bx = static_cast<uint16_t>(handle);
  registers.cx = count;
  registers.dx = dos::OffsetOf(bytes);
  CallDos(registers);
  uint16_t error = ErrorOf(registers);
  done = error == dosOk ? registers.ax : 0;
  return error;
}

}  // namespace

int32_t StandardInputHandle() { return 0; }
int32_t StandardOutputHandle() { return 1; }

uint16_t OpenReadHandle(const DosName& name, int32_t& handle) {
  if (HasWildcards(name)) return dosFileNotFound;
  DosRegisters registers = dos::Registers(0x3D00);  // read access
  uint16_t error = dos::CallWithName(registers, name);
  if (error == dosOk) handle = registers.ax;
  return error;
}

uint16_t CreateWriteHandle(const DosName& name, int32_t& handle) {
  if (HasWildcards(name)) return dosAccessDenied;
  DosRegisters registers = dos::Registers(0x3C00);
  registers.cx = 0;  // a normal file; DOS refuses a directory or a read-only file
  uint16_t error = dos::CallWithName(registers, name);
  if (error == dosOk) handle = registers.ax;
  return error;
}

uint16_t ReadHandle(int32_t handle, uint8_t* bytes, uint16_t count, uint16_t& got) {
  return Transfer(0x3F00, handle, bytes, count, got);
}

uint16_t WriteHandle(int32_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written) {
  // A write of no bytes would cut the file at its position.
  if (count == 0) {
    written = 0;
    return dosOk;
  }
  return Transfer(0x4000, handle, bytes, count, written);
}

uint16_t CloseHandle(int32_t handle) {
  DosRegisters registers = dos::Registers(0x3E00);
  registers.bx = static_cast<uint16_t>(handle);
  CallDos(registers);
  return ErrorOf(registers);
}

uint32_t HandleStamp(int32_t handle) {
  DosRegisters registers = dos::Registers(0x5700);
  registers.bx = static_cast<uint16_t>(handle);
  CallDos(registers);
  if (ErrorOf(registers) != dosOk) return 0;
  return static_cast<uint32_t>(registers.dx) << 16 | registers.cx;
}

// DOS gives a closed handle's failure on the write itself.
bool StandardOutputClosed() { return false; }

void WriteStandardError(const char* text, uint16_t length) {
  uint16_t ignored = 0;
  Transfer(0x4000, 2, reinterpret_cast<const uint8_t*>(text), length, ignored);
}

}  // namespace zel
