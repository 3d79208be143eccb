// INT 21h's character functions (01h-0Ch): they read standard input and
// write standard output through handles 0 and 1 of the program (the
// serial port through handle 3), so that a program that moved those
// handles elsewhere is followed. A call whose wait for the console was
// given up (Ctrl-C, the end of the run) returns at once, changing nothing
// more.
#include <vector>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint8_t endOfFile = 0x1A;  // what a read at the end of input gives

// Handles 0 and 1 for the console, 3 for the serial port (AUX).
constexpr uint16_t auxHandle = 3;

enum class ByteRead { byte, end, givenUp };

ByteRead ReadByte(DosKernel& dos, uint16_t handle, uint8_t& byte) {
  uint16_t got = 0;
  uint16_t error = ReadThroughHandle(dos, handle, &byte, 1, got);
  if (error == callGivenUp) return ByteRead::givenUp;
  return error == dosOk && got == 1 ? ByteRead::byte : ByteRead::end;
}

// A byte of the handle (Ctrl-Z at the end of its input); false when the
// call was given up.
bool ReadCharacter(DosKernel& dos, uint8_t& byte, uint16_t handle = 0) {
  ByteRead read = ReadByte(dos, handle, byte);
  if (read == ByteRead::end) byte = endOfFile;
  return read != ByteRead::givenUp;
}

// False when the call was given up.
bool WriteBytes(DosKernel& dos, const uint8_t* bytes, uint16_t count, uint16_t handle = 1) {
  uint16_t written = 0;
  return WriteThroughHandle(dos, handle, bytes, count, written) != callGivenUp;
}

// What the screen shows of a character a line takes: a control character
// as '^' and its letter (but a tab, and ^T and ^U, which the code page
// shows as symbols), as DOS echoes it. False when the call was given up.
bool EchoOfLine(DosKernel& dos, uint8_t byte) {
  if (byte < ' ' && byte != '\t' && byte != 0x14 && byte != 0x15) {
    const uint8_t caret[2] = {'^', static_cast<uint8_t>(byte | 0x40)};
    return WriteBytes(dos, caret, 2);
  }
  return WriteBytes(dos, &byte, 1);
}

// 0Ah: a line into the buffer at DS:DX (its size, then the count it gets),
// up to a CR. As DOS reads it, the line takes what fits and the rest of it
// is read and dropped; an LF at its start is dropped (the end of the line
// before, in a file given as input) and one after it only goes to a new
// line on the screen; a Ctrl-Z is a character like any other. The end of
// the input ends the line.
void ReadLine(DosKernel& dos) {
  uint32_t buffer = dos.At(Register::ds, Register::dx);
  uint8_t room = dos.memory.Byte(buffer);
  if (room == 0) return;
  uint8_t count = 0;
  for (bool first = true;; first = false) {
    uint8_t byte = 0;
    ByteRead read = ReadByte(dos, 0, byte);
    if (read == ByteRead::givenUp) return;
    if (read == ByteRead::end || byte == '\r') break;
    if (byte == '\n') {
      if (!first && !WriteBytes(dos, reinterpret_cast<const uint8_t*>("\r\n"), 2)) return;
      continue;
    }
    if (count + 1 < room) {
      dos.memory.SetByte(buffer + 2 + count++, byte);
      if (!EchoOfLine(dos, byte)) return;  // DOS echoes what the line takes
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
    case 0x03: {  // a byte from AUX
      uint8_t byte = 0;
      if (ReadCharacter(dos, byte, auxHandle)) dos.SetAl(byte);
      return;
    }
    case 0x04: {  // DL to AUX
      uint8_t byte = dos.Dl();
      WriteBytes(dos, &byte, 1, auxHandle);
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
