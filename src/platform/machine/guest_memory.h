// The machine's memory as the DOS of the machine reads and writes it: bytes,
// words and blocks at segment:offset or linear addresses (wrapping at 1 MB
// as real mode does with the A20 line off), with every write noted so that
// the processor drops code it had translated from those bytes.
#ifndef ZEL_PLATFORM_MACHINE_GUEST_MEMORY_H
#define ZEL_PLATFORM_MACHINE_GUEST_MEMORY_H

#include <stdint.h>

#include <string>

#include "platform/machine/cpu.h"

namespace zel {
namespace machine {

inline uint32_t Linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}

class GuestMemory {
 public:
  explicit GuestMemory(Cpu& cpu) : cpu_(cpu), bytes_(cpu.Memory()) {}

  uint8_t Byte(uint32_t linear) const { return bytes_[linear & mask]; }
  uint16_t Word(uint32_t linear) const {
    return static_cast<uint16_t>(Byte(linear) | Byte(linear + 1) << 8);
  }
  uint32_t DoubleWord(uint32_t linear) const {
    return static_cast<uint32_t>(Word(linear)) | static_cast<uint32_t>(Word(linear + 2)) << 16;
  }
  uint8_t Byte(uint16_t segment, uint16_t offset) const { return Byte(Linear(segment, offset)); }
  uint16_t Word(uint16_t segment, uint16_t offset) const { return Word(Linear(segment, offset)); }

  void SetByte(uint32_t linear, uint8_t value) {
    uint8_t& byte = bytes_[linear & mask];
    if (byte == value) return;  // the processor's translations stay good
    byte = value;
    Note(linear & mask, 1);
  }
  void SetWord(uint32_t linear, uint16_t value) {
    SetByte(linear, static_cast<uint8_t>(value));
    SetByte(linear + 1, static_cast<uint8_t>(value >> 8));
  }
  void SetDoubleWord(uint32_t linear, uint32_t value) {
    SetWord(linear, static_cast<uint16_t>(value));
    SetWord(linear + 2, static_cast<uint16_t>(value >> 16));
  }
  void SetByte(uint16_t segment, uint16_t offset, uint8_t value) { SetByte(Linear(segment, offset), value); }
  void SetWord(uint16_t segment, uint16_t offset, uint16_t value) { SetWord(Linear(segment, offset), value); }

  void Read(uint32_t linear, void* target, uint32_t count) const;
  void Write(uint32_t linear, const void* source, uint32_t count);
  void Fill(uint32_t linear, uint8_t value, uint32_t count);

  // A zero-terminated text at a linear address, at most `limit` bytes.
  std::string Text(uint32_t linear, uint32_t limit) const;

  // Tells the processor which bytes changed since the last call.
  void Publish();

 private:
  static constexpr uint32_t mask = memorySize - 1;
  void Note(uint32_t begin, uint32_t count);

  Cpu& cpu_;
  uint8_t* bytes_;
  // The range written since the last Publish; a write far from it sends
  // the range on first, so that code between two distant writes stays.
  uint32_t dirtyBegin_ = 0;
  uint32_t dirtyEnd_ = 0;
};

}  // namespace machine
}  // namespace zel

#endif
