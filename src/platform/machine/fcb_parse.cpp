// The file-name parse of 29h, which the loader also uses to fill the two
// FCBs of a new PSP from its command tail.
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\t'; }

bool IsSeparator(uint8_t byte) {
  for (const char* c = ":.;,=+"; *c != 0; ++c) {
    if (byte == static_cast<uint8_t>(*c)) return true;
  }
  return IsBlank(byte);
}

bool EndsName(uint8_t byte) {
  if (byte <= 0x20) return true;
  for (const char* c = ".\"/\\[]:|<>+=;,"; *c != 0; ++c) {
    if (byte == static_cast<uint8_t>(*c)) return true;
  }
  return false;
}

uint8_t Upper(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte; }

// One field of the FCB (name or extension) from the text; false when the
// text holds no character for it.
bool Field(GuestMemory& memory, uint32_t& text, uint32_t at, uint16_t width, bool& wildcards) {
  uint16_t filled = 0;
  bool any = false;
  for (uint8_t byte; !EndsName(byte = memory.Byte(text)); ++text) {
    any = true;
    if (byte == '*') {
      wildcards = true;
      while (filled < width) memory.SetByte(at + filled++, '?');
      continue;
    }
    if (byte == '?') wildcards = true;
    if (filled < width) memory.SetByte(at + filled++, Upper(byte));
  }
  if (any) {
    while (filled < width) memory.SetByte(at + filled++, ' ');
  }
  return any;
}

}  // namespace

uint8_t ParseIntoFcb(GuestMemory& memory, uint32_t& text, uint32_t fcb, uint8_t flags) {
  while (IsBlank(memory.Byte(text))) ++text;
  if ((flags & 0x01) != 0 && IsSeparator(memory.Byte(text))) {
    ++text;
    while (IsBlank(memory.Byte(text))) ++text;
  }
  uint8_t result = 0;
  uint8_t first = Upper(memory.Byte(text));
  if (first >= 'A' && first <= 'Z' && memory.Byte(text + 1) == ':') {
    memory.SetByte(fcb, static_cast<uint8_t>(first - 'A' + 1));
    if (!DriveExists(first)) result = 0xFF;
    text += 2;
  } else if ((flags & 0x02) == 0) {
    memory.SetByte(fcb, 0);
  }
  bool wildcards = false;
  if (!Field(memory, text, fcb + 1, 8, wildcards) && (flags & 0x04) == 0) memory.Fill(fcb + 1, ' ', 8);
  if (memory.Byte(text) == '.') {
    ++text;
    if (!Field(memory, text, fcb + 9, 3, wildcards)) memory.Fill(fcb + 9, ' ', 3);
  } else if ((flags & 0x08) == 0) {
    memory.Fill(fcb + 9, ' ', 3);
  }
  if (result == 0 && wildcards) result = 1;
  return result;
}

}  // namespace machine
}  // namespace zel
