// The records of a relocatable object module, the file the DOS linkers
// read: each record is a type byte, the length of what follows (two bytes,
// low first), the contents and a checksum byte that makes all the bytes of
// the record add up to 0. The stand-in compiler and assembler write them
// (on the host and as 16-bit DOS programs alike, so this builds
// freestanding) and the host's stand-in linker reads them.
#ifndef ZEL_TESTS_TOOLS_OBJECT_RECORDS_H
#define ZEL_TESTS_TOOLS_OBJECT_RECORDS_H

#include <stdint.h>

namespace objects {

// The record types the stand-ins write.
constexpr uint8_t moduleHeader = 0x80;   // THEADR: the module's name
constexpr uint8_t comment = 0x88;        // COMENT
constexpr uint8_t moduleEnd = 0x8A;      // MODEND: main module, start address
constexpr uint8_t externalNames = 0x8C;  // EXTDEF
constexpr uint8_t publicNames = 0x90;    // PUBDEF
constexpr uint8_t listOfNames = 0x96;    // LNAMES: segment, class and group names
constexpr uint8_t segmentDefinition = 0x98;  // SEGDEF
constexpr uint8_t groupDefinition = 0x9A;    // GRPDEF
constexpr uint8_t fixups = 0x9C;             // FIXUPP: for the LEDATA before it
constexpr uint8_t enumeratedData = 0xA0;     // LEDATA: bytes of a segment

// The most a LEDATA record carries, which the linkers of the era take; the
// other records are kept below it too.
constexpr uint16_t largestData = 1024;

// Writes records into a buffer of the caller's. Without a buffer it only
// counts, so that a first pass tells how large the module will be. What
// does not fit is left out and `Overflowed` says so.
class RecordWriter {
 public:
  RecordWriter(uint8_t* buffer, uint32_t capacity) : buffer_(buffer), capacity_(capacity) {}

  void Begin(uint8_t type);
  void Byte(uint8_t value);
  void Word(uint16_t value);
  // An index into the module's names, segments, groups or externals: one
  // byte below 128, else two with the high bit set.
  void Index(uint16_t value);
  // A name: its length, then its bytes (at most 255).
  void Name(const uint8_t* bytes, uint16_t length);
  void Name(const char* text);
  void Bytes(const uint8_t* bytes, uint16_t length);
  // Sets the record's length and appends its checksum.
  void End();

  // The bytes of the current record's contents so far.
  uint16_t ContentLength() const { return static_cast<uint16_t>(length_ - recordStart_ - 3); }
  uint32_t Length() const { return length_; }
  bool Overflowed() const { return overflowed_; }

 private:
  void Put(uint8_t value);

  uint8_t* buffer_;
  uint32_t capacity_;
  uint32_t length_ = 0;
  uint32_t recordStart_ = 0;
  bool overflowed_ = false;
};

struct Record {
  uint8_t type;
  const uint8_t* contents;  // without the checksum
  uint16_t length;
};

enum class ReadResult { record, end, broken };

// The record at `position`, which moves past it: `end` when no bytes are
// left, `broken` when the record runs past the end or its checksum is wrong
// (a checksum of 0 stands for "not computed", as the linkers take it).
ReadResult ReadRecord(const uint8_t* bytes, uint32_t length, uint32_t& position, Record& record);

// The checksum that completes a record of these bytes.
uint8_t Checksum(const uint8_t* bytes, uint32_t length);

}  // namespace objects

#endif
