#include "object_records.h"

namespace objects {

void RecordWriter::Put(uint8_t value) {
  if (buffer_ != nullptr) {
    if (length_ >= capacity_) {
      overflowed_ = true;
      return;
    }
    buffer_[length_] = value;
  }
  ++length_;
}

void RecordWriter::Begin(uint8_t type) {
  recordStart_ = length_;
  Put(type);
  Put(0);  // the length, set by End
  Put(0);
}

void RecordWriter::Byte(uint8_t value) { Put(value); }

void RecordWriter::Word(uint16_t value) {
  Put(static_cast<uint8_t>(value & 0xFF));
  Put(static_cast<uint8_t>(value >> 8));
}

void RecordWriter::Index(uint16_t value) {
  if (value >= 0x80) Put(static_cast<uint8_t>(0x80 | (value >> 8)));
  Put(static_cast<uint8_t>(value & 0xFF));
}

void RecordWriter::Name(const uint8_t* bytes, uint16_t length) {
  if (length > 255) length = 255;
  Put(static_cast<uint8_t>(length));
  Bytes(bytes, length);
}

void RecordWriter::Name(const char* text) {
  uint16_t length = 0;
  while (text[length] != 0) ++length;
  Name(reinterpret_cast<const uint8_t*>(text), length);
}

void RecordWriter::Bytes(const uint8_t* bytes, uint16_t length) {
  for (uint16_t i = 0; i < length; ++i) Put(bytes[i]);
}

void RecordWriter::End() {
  // The length counts the contents and the checksum.
  uint16_t length = static_cast<uint16_t>(length_ - recordStart_ - 2);
  if (buffer_ != nullptr && !overflowed_) {
    buffer_[recordStart_ + 1] = static_cast<uint8_t>(length & 0xFF);
    buffer_[recordStart_ + 2] = static_cast<uint8_t>(length >> 8);
    Put(Checksum(buffer_ + recordStart_, length_ - recordStart_));
  } else {
    Put(0);
  }
}

uint8_t Checksum(const uint8_t* bytes, uint32_t length) {
  uint8_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return static_cast<uint8_t>(0x100 - sum);
}

ReadResult ReadRecord(const uint8_t* bytes, uint32_t length, uint32_t& position, Record& record) {
  if (position >= length) return ReadResult::end;
  if (length - position < 4) return ReadResult::broken;
  uint16_t recordLength = static_cast<uint16_t>(bytes[position + 1] | (bytes[position + 2] << 8));
  if (recordLength == 0 || recordLength > length - position - 3) return ReadResult::broken;
  const uint8_t* start = bytes + position;
  uint32_t whole = 3u + recordLength;
  uint8_t checksum = start[whole - 1];
  if (checksum != 0 && Checksum(start, whole - 1) != checksum) return ReadResult::broken;
  record.type = start[0];
  record.contents = start + 3;
  record.length = static_cast<uint16_t>(recordLength - 1);
  position += whole;
  return ReadResult::record;
}

}  // namespace objects
