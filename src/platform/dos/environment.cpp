// Environment variables, read from the environment block whose segment the
// program segment prefix holds: NAME=VALUE strings, each closed by a zero,
// the block by an empty string.
#include "common/upper_case.h"
#include "platform/dos/dos_runtime.h"

namespace zel {

namespace {

constexpr uint16_t environmentLimit = 0x8000;  // DOS keeps it below 32 KB

}  // namespace

LineText GetEnvironment(const LineText& name) {
  LineText wanted = name;
  UpperCaseInPlace(wanted);
  uint16_t environment = dos::FarWord(zelProgramSegment, 0x2C);
  LineText value;
  if (environment == 0) return value;
  uint16_t offset = 0;
  while (offset < environmentLimit && dos::FarByte(environment, offset) != 0) {
    // Compare the text before '=' with the name.
    uint16_t i = 0;
    while (i < wanted.Length() && dos::FarByte(environment, static_cast<uint16_t>(offset + i)) == wanted.bytes[i]) ++i;
    uint16_t at = static_cast<uint16_t>(offset + i);
    bool match = i == wanted.Length() && dos::FarByte(environment, at) == '=';
    if (match) {
      for (++at; at < environmentLimit && dos::FarByte(environment, at) != 0; ++at) {
        value.AppendByte(dos::FarByte(environment, at));
      }
      return value;
    }
    while (offset < environmentLimit && dos::FarByte(environment, offset) != 0) ++offset;
    ++offset;  // past the entry's zero
  }
  return value;
}

}  // namespace zel
