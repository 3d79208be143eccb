#include "segment_data.h"

namespace objects {

void SegmentData::Reserve(uint16_t length) {
  if (length_ + length > largestData || fixupCount_ + 2 > maxFixups) Flush();
}

void SegmentData::Bytes(const uint8_t* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) Byte(bytes[i]);
}

void SegmentData::Word(uint16_t value) {
  Byte(static_cast<uint8_t>(value & 0xFF));
  Byte(static_cast<uint8_t>(value >> 8));
}

void SegmentData::Fix(const Fixup& fixup) {
  fixups_[fixupCount_++] = Placed{length_, fixup};
  Word(0);
  if (fixup.place == 3) Word(0);
}

void SegmentData::Flush() {
  if (length_ == 0) return;
  writer_.Begin(enumeratedData);
  writer_.Index(segment_);
  writer_.Word(offset_);
  writer_.Bytes(bytes_, length_);
  writer_.End();
  if (fixupCount_ > 0) {
    writer_.Begin(fixups);
    for (uint16_t i = 0; i < fixupCount_; ++i) {
      const Placed& placed = fixups_[i];
      // The LOCAT bytes: a fixup, segment-relative, its place, its offset.
      writer_.Byte(static_cast<uint8_t>(0x80 | 0x40 | (placed.fixup.place << 2) | (placed.offset >> 8)));
      writer_.Byte(static_cast<uint8_t>(placed.offset & 0xFF));
      writer_.Byte(placed.fixup.method);
      if (placed.fixup.frame != 0) writer_.Index(placed.fixup.frame);
      writer_.Index(placed.fixup.target);
      if (placed.fixup.displaced) writer_.Word(placed.fixup.displacement);
    }
    writer_.End();
  }
  offset_ = static_cast<uint16_t>(offset_ + length_);
  length_ = 0;
  fixupCount_ = 0;
}

}  // namespace objects
