// Blanks, terminated texts and the fields of a list.
#include "launch/text_helpers.h"

namespace zel {

namespace {

// The byte at a position of a terminated text. The scans below stop at the
// zero byte after the text instead of comparing with the length; a position
// outside the stored bytes reads as that zero, so a scan can never run off.
uint8_t ByteAt(const LineText& text, uint16_t position) {
  if (position < 1 || position > LineText::capacity + 1) return 0;
  return text.bytes[position - 1];
}

bool IsDelimiter(uint8_t byte, const LineText& delimiters) {
  return byte != 0 && delimiters.FindByte(byte) != 0;
}

}  // namespace

bool IsBlank(uint8_t byte) { return byte >= 1 && byte <= 32; }

void SkipBlanksAt(const LineText& text, uint16_t& position) {
  while (IsBlank(ByteAt(text, position))) ++position;
}

void TerminateText(LineText& text) {
  if (text.Length() == LineText::capacity) text.Truncate(LineText::capacity - 1);
  text.bytes[text.Length()] = 0;
}

void NextField(LineText& text, uint16_t& position, LineText& field, const LineText& delimiters) {
  SkipBlanksAt(text, position);
  field.Clear();
  for (uint8_t byte = ByteAt(text, position); byte > 32 && !IsDelimiter(byte, delimiters);
       byte = ByteAt(text, position)) {
    field.AppendByte(byte);
    ++position;
  }
  TerminateText(field);
  SkipBlanksAt(text, position);
  if (IsDelimiter(ByteAt(text, position), delimiters)) ++position;
}

}  // namespace zel
