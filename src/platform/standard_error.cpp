// The line being written to standard error, gathered so that it goes out
// in one write. Host-independent and freestanding, so every backend shares
// it; a line longer than the buffer goes out in pieces.
#include "platform/standard_error.h"

#include "platform/file_handles.h"
#include "platform/text_file.h"

namespace zel {

namespace {

constexpr uint16_t bufferSize = 256;
uint8_t buffer[bufferSize];
uint16_t fill = 0;
const char* messagePrefix = "zel";

void FlushErrorLine() {
  if (fill > 0) WriteStandardError(reinterpret_cast<const char*>(buffer), fill);
  fill = 0;
}

}  // namespace

void WriteErrorBytes(const uint8_t* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    if (fill == bufferSize) FlushErrorLine();
    buffer[fill++] = bytes[i];
  }
}

void WriteErrorText(const char* text) {
  uint16_t count = 0;
  while (text[count] != 0) ++count;
  WriteErrorBytes(reinterpret_cast<const uint8_t*>(text), count);
}

void WriteErrorNumber(int32_t number) {
  BoundedString<11> digits = DecimalText(number);
  WriteErrorBytes(digits.bytes, digits.Length());
}

void SetMessagePrefix(const char* name) { messagePrefix = name; }

const char* MessagePrefix() { return messagePrefix; }

void StartMessageLine() {
  WriteErrorText(messagePrefix);
  WriteErrorText(": ");
}

void EndErrorLine() {
  WriteErrorText(ErrorLineEnd());
  FlushErrorLine();
}

}  // namespace zel
