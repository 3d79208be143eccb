// INT 21h's character functions (01h-0Ch): they read standard input and
// write standard output through handles 0 and 1 of the program, so that a
// program that moved those handles elsewhere is followed. A call whose wait
// for the console was given up (Ctrl-C, the end of the run) returns at
// once, changing nothing more.
#include <vector>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint8_t endOfFile = 0x1A;  // what a read at the end of input gives

// A byte of standard input (Ctrl-Z at its end); false when the call was
// given up.
bool ReadCharacter(DosKernel& dos, uint8_t& byte) {
  uint16_t got = 0;
  uint16_t error = ReadThroughHandle(dos, 0, &byte, 1, got);
  if (error == callGivenUp) return false;
  if (error != dosOk || got == 0) byte = endOfFile;
  return true;
}

// False when the call was given up.
bool WriteBytes(DosKernel& dos, const uint8_t* bytes, uint16_t count) {
  uint16_t written = 0;
  return WriteThroughHandle(dos, 1, bytes, count, written) != callGivenUp;
}

// 0Ah: a line into the buffer at DS:DX (its size, then the count it gets).
// As on DOS, the line takes what fits and the rest of it, up to its end,
// is read and dropped.
void ReadLine(DosKernel& dos) {
  uint32_t buffer = dos.At(Register::ds, Register::dx);
  uint8_t room = dos.memory.Byte(buffer);
  if (room == 0) return;
  uint8_t count = 0;
  for (;;) {
    uint8_t byte = 0;
    if (!ReadCharacter(dos, byte)) return;
    if (byte == endOfFile || byte == '\r' || byte == '\n') break;
    if (count + 1 < room) {
      dos.memory.SetByte(buffer + 2 + count++, byte);
      if (!WriteBytes(dos, &byte, 1)) return;  // DOS echoes what the line takes
    }
  }
  dos.memory.SetByte(buffer + 2 + count, '\r');
  dos.memory.SetByte(buffer + 1, count);
  uint8_t end = '\r';
  WriteBytes(dos, &end, 1);
}

void Character(DosKernel& dos, uint8_t function) {
  switch (function) {
    case 0x01: {  // read with echo
      uint8_t byte = 0;
      if (!ReadCharacter(dos, byte)) return;
      dos.SetAl(byte);
      WriteBytes(dos, &byte, 1);
      return;
    }
    case 0x02: {  // write DL
      uint8_t byte = dos.Dl();
      if (!WriteBytes(dos, &byte, 1)) return;
      dos.SetAl(byte);
      return;
    }
    case 0x05:  // the printer: nothing stands behind it
      return;
    case 0x06: {
      uint8_t byte = dos.Dl();
      if (byte == 0xFF) {  // input: none is ever waiting
        dos.SetAl(0);
        dos.SetZero(true);
        return;
      }
      WriteBytes(dos, &byte, 1);
      dos.SetAl(byte);
      return;
    }
    case 0x07: case 0x08: {  // read without echo
      uint8_t byte = 0;
      if (ReadCharacter(dos, byte)) dos.SetAl(byte);
      return;
    }
    case 0x09: {  // the text at DS:DX up to '$'
      uint32_t at = dos.At(Register::ds, Register::dx);
      std::vector<uint8_t> text;
      for (uint32_t i = 0; i < 0x10000 && dos.memory.Byte(at + i) != '$'; ++i) text.push_back(dos.memory.Byte(at + i));
      if (!text.empty() && !WriteBytes(dos, text.data(), static_cast<uint16_t>(text.size()))) return;
      dos.SetAl('$');
      return;
    }
    case 0x0A:
      ReadLine(dos);
      return;
    case 0x0B:  // input status
      dos.SetAl(InputWaiting(StandardInputHandle()) ? 0xFF : 0x00);
      return;
  }
}

}  // namespace

void ConsoleFunction(DosKernel& dos) {
  uint8_t function = dos.Ah();
  if (function == 0x0C) {  // flush the input (there is none kept), then a read
    uint8_t next = dos.Al();
    if (next == 0x01 || next == 0x06 || next == 0x07 || next == 0x08 || next == 0x0A) {
      Character(dos, next);
    } else {
      dos.SetAl(0);
    }
    return;
  }
  Character(dos, function);
}

}  // namespace machine
}  // namespace zel
