#include "assembler_object.h"

#include "ascii_bytes.h"
#include "object_records.h"

namespace objects {

namespace {

bool IsNameByte(uint8_t byte) {
  byte = UpperByte(byte);
  return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_' || byte == '?' ||
         byte == '@' || byte == '$' || byte == '.';
}

// The end of the word that starts at `at`.
uint16_t WordEnd(const uint8_t* line, uint16_t length, uint16_t at) {
  while (at < length && IsNameByte(line[at])) ++at;
  return at;
}

}  // namespace

bool AssemblerModule::AddLine(const uint8_t* line, uint16_t length) {
  uint16_t start = 0;
  while (start < length && IsBlank(line[start])) ++start;
  uint16_t nameEnd = WordEnd(line, length, start);
  uint16_t keyword = nameEnd;
  while (keyword < length && IsBlank(line[keyword])) ++keyword;
  uint16_t keywordEnd = WordEnd(line, length, keyword);
  if (nameEnd == start || keyword == nameEnd || keywordEnd - keyword != 4) return true;
  for (uint16_t i = 0; i < 4; ++i) {
    if (UpperByte(line[keyword + i]) != "PROC"[i]) return true;
  }
  uint16_t nameLength = static_cast<uint16_t>(nameEnd - start);
  if (nameLength > 255) nameLength = 255;
  if (nameLength + 1u > static_cast<uint32_t>(capacity_ - used_) || count_ >= largestData) return false;
  names_[used_++] = static_cast<uint8_t>(nameLength);
  for (uint16_t i = 0; i < nameLength; ++i) names_[used_++] = UpperByte(line[start + i]);
  ++count_;
  return true;
}

uint32_t AssemblerModule::Write(const char* name, uint8_t* out, uint32_t capacity) const {
  RecordWriter writer(out, capacity);
  writer.Begin(moduleHeader);
  writer.Name(name);
  writer.End();
  writer.Begin(listOfNames);
  writer.Name("");
  writer.Name("ASM_TEXT");
  writer.Name("CODE");
  writer.End();
  writer.Begin(segmentDefinition);
  writer.Byte(1 << 5 | 2 << 2);  // byte aligned, public
  writer.Word(count_);
  writer.Index(2);
  writer.Index(3);
  writer.Index(1);
  writer.End();
  // Routine n is the n-th byte of the segment: a far return.
  uint16_t at = 0;
  for (uint16_t routine = 0; routine < count_; ++routine) {
    writer.Begin(publicNames);
    writer.Index(0);  // no group
    writer.Index(1);  // the segment
    writer.Name(names_ + at + 1, names_[at]);
    writer.Word(routine);
    writer.Index(0);  // no type
    writer.End();
    at = static_cast<uint16_t>(at + 1 + names_[at]);
  }
  if (count_ > 0) {
    writer.Begin(enumeratedData);
    writer.Index(1);
    writer.Word(0);
    for (uint16_t routine = 0; routine < count_; ++routine) writer.Byte(0xCB);  // retf
    writer.End();
  }
  writer.Begin(moduleEnd);
  writer.Byte(0x00);  // no main module, no start address
  writer.End();
  return writer.Overflowed() ? 0 : writer.Length();
}

}  // namespace objects
