// INT 21h's character functions (01h-0Ch): they read standard input and
// write standard output through handles 0 and 1 of the program (the
// serial port through handle 3), so that a program that moved those
// handles elsewhere is followed.
#include <vector>

#include "platform/file_handles.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint8_t endOfFile = 0x1A;  // what a read at the end of input gives

// Handles 0 and 1 for the console, 3 for the serial port (AUX).
constexpr uint16_t auxHandle = 3;

// False at the end of the input.
bool ReadByte(DosKernel& dos, uint16_t handle, uint8_t& byte) {
  uint16_t got = 0;
  return ReadThroughHandle(dos, handle, &byte, 1, got) == 0 && got == 1;
}

uint8_t ReadCharacter(DosKernel& dos, uint16_t handle = 0) {
  uint8_t byte = 0;
  return ReadByte(dos, handle, byte) ? byte : endOfFile;
}

void WriteBytes(DosKernel& dos, const uint8_t* bytes, uint16_t count, uint16_t handle = 1) {
  uint16_t written = 0;
  WriteThroughHandle(dos, handle, bytes, count, written);
}

// What the screen shows of a character a line takes: a control character
// as '^' and its letter (but a tab, and ^T and ^U, which the code page
// shows as symbols), as DOS echoes it.
void EchoOfLine(DosKernel& dos, uint8_t byte) {
  if (byte < ' ' && byte != '\t' && byte != 0x14 && byte != 0x15) {
    const uint8_t caret[2] = {'^', static_cast<uint8_t>(byte | 0x40)};
    return WriteBytes(dos, caret, 2);
  }
  WriteBytes(dos, &byte, 1);
}

// 0Ah: a line into the buffer at DS:DX (its size, then the count it gets),
// up to a CR. As DOS reads it, an LF at its start is dropped (the end of
// the line before, in a file given as input) and one after it only goes
// to a new line on the screen; a Ctrl-Z is a character like any other.
// The end of the input ends the line.
void ReadLine(DosKernel& dos) {
  uint32_t buffer = dos.At(Register::ds, Register::dx);
  uint8_t room = dos.memory.Byte(buffer);
  if (room == 0) return;
  uint8_t count = 0;
  bool first = true;
  for (uint8_t byte = 0; ReadByte(dos, 0, byte) && byte != '\r'; first = false) {
    if (byte == '\n') {
      if (!first) WriteBytes(dos, reinterpret_cast<const uint8_t*>("\r\n"), 2);
      continue;
    }
    if (count + 1 < room) {
      dos.memory.SetByte(buffer + 2 + count++, byte);
      EchoOfLine(dos, byte);  // DOS echoes what the line takes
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
      uint8_t byte = ReadCharacter(dos);
      dos.SetAl(byte);
      WriteBytes(dos, &byte, 1);
      return;
    }
    case 0x02: {  // write DL
      uint8_t byte = dos.Dl();
      WriteBytes(dos, &byte, 1);
      dos.SetAl(byte);
      return;
    }
    case 0x03:  // a byte from AUX
      dos.SetAl(ReadCharacter(dos, auxHandle));
      return;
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
    case 0x07: case 0x08:  // read without echo
      dos.SetAl(ReadCharacter(dos));
      return;
    case 0x09: {  // the text at DS:DX up to '$'
      uint32_t at = dos.At(Register::ds, Register::dx);
      std::vector<uint8_t> text;
      for (uint32_t i = 0; i < 0x10000 && dos.memory.Byte(at + i) != '$'; ++i) text.push_back(dos.memory.Byte(at + i));
      if (!text.empty()) WriteBytes(dos, text.data(), static_cast<uint16_t>(text.size()));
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
