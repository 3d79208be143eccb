// The bytes of one segment of an object module, written as LEDATA records
// of at most 1024 bytes, each followed by the FIXUPP record of the fixups
// that stand in it. The bytes of one `Reserve` never straddle two records.
#ifndef ZEL_TESTS_TOOLS_SEGMENT_DATA_H
#define ZEL_TESTS_TOOLS_SEGMENT_DATA_H

#include <stdint.h>

#include "object_records.h"

namespace objects {

// A fixup: what the linker puts into the bytes it stands on.
struct Fixup {
  uint8_t place;    // 1 an offset, 2 a segment, 3 segment:offset
  uint8_t method;   // the FIXUPP method byte: the frame's and the target's methods
  uint16_t frame;   // the frame's number; 0 for none (the target's frame)
  uint16_t target;  // the segment's, group's or external's number
  bool displaced;   // a displacement follows
  uint16_t displacement;
};

class SegmentData {
 public:
  SegmentData(RecordWriter& writer, uint8_t segment) : writer_(writer), segment_(segment) {}

  // Room for `length` bytes and two fixups in the current record: what it
  // holds is written first when they would not fit.
  void Reserve(uint16_t length);
  void Byte(uint8_t value) { bytes_[length_++] = value; }
  void Bytes(const uint8_t* bytes, uint16_t count);
  void Word(uint16_t value);
  // A fixup here, over the zero bytes it is resolved into.
  void Fix(const Fixup& fixup);
  void Flush();

 private:
  // At most 8 bytes each: the FIXUPP record stays below 1024 bytes.
  static constexpr uint16_t maxFixups = 120;
  struct Placed {
    uint16_t offset;  // in the record's bytes
    Fixup fixup;
  };

  RecordWriter& writer_;
  uint8_t segment_;
  uint8_t bytes_[largestData];
  uint16_t length_ = 0;
  Placed fixups_[maxFixups];
  uint16_t fixupCount_ = 0;
  uint16_t offset_ = 0;  // of the record's first byte in the segment
};

}  // namespace objects

#endif
