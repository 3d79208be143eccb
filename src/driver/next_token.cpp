// Cutting an argument line into tokens.
//
// Bytes 0 to 32 and the comma separate tokens. A slash splits a token once
// the token holds two bytes, so PROG/O/E gives PROG, /O and /E while // and
// A/B stay whole; a slash that ends the line or stands before a separator
// is kept at the end of the token.
#include "driver/next_token.h"

namespace zel {

namespace {

bool IsTokenSeparator(uint8_t byte) { return byte <= 32 || byte == ','; }

// True when the byte after the position ends the token there.
bool EndsBeforeSeparator(const LineText& line, uint16_t position) {
  return position >= line.Length() || IsTokenSeparator(line.At(position + 1));
}

}  // namespace

uint16_t NextToken(const LineText& line, uint16_t& position, NameText& token) {
  while (position <= line.Length() && IsTokenSeparator(line.At(position))) ++position;
  token.Clear();
  uint16_t start = position;
  while (position <= line.Length() && !IsTokenSeparator(line.At(position))) {
    uint8_t byte = line.At(position);
    if (position - start >= 2 && byte == '/') {
      if (EndsBeforeSeparator(line, position)) {
        token.AppendByte(byte);
        ++position;
      }
      break;
    }
    token.AppendByte(byte);
    ++position;
  }
  return static_cast<uint16_t>(position - start);
}

}  // namespace zel
