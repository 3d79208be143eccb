// A byte string with a fixed capacity, the text type of the whole driver.
//
// Positions count from 1; position 0 means "none". Assigning or appending
// more than the capacity keeps the first Capacity bytes. The byte after the
// last one is always kept at 0, so byte scans that stop at a zero byte can
// never run past the stored text.
#ifndef ZEL_COMMON_BOUNDED_STRING_H
#define ZEL_COMMON_BOUNDED_STRING_H

#include <stddef.h>
#include <stdint.h>

namespace zel {

template <uint16_t Capacity>
struct BoundedString {
  static constexpr uint16_t capacity = Capacity;

  uint16_t length;
  uint8_t bytes[Capacity + 1];

  BoundedString() : length(0) { bytes[0] = 0; }

  // From a zero-terminated text (string literals, mostly).
  BoundedString(const char* text) : length(0) {  // NOLINT: implicit on purpose
    bytes[0] = 0;
    Append(text);
  }

  // From a text of another capacity: cut to this one.
  template <uint16_t Other>
  BoundedString(const BoundedString<Other>& other) : length(0) {  // NOLINT
    bytes[0] = 0;
    AppendBytes(other.bytes, other.length);
  }

  template <uint16_t Other>
  BoundedString& operator=(const BoundedString<Other>& other) {
    // Copy through a temporary so that assigning a text to itself works.
    BoundedString copy(other);
    *this = copy;
    return *this;
  }
  BoundedString(const BoundedString&) = default;
  BoundedString& operator=(const BoundedString&) = default;

  uint16_t Length() const { return length; }
  bool IsEmpty() const { return length == 0; }

  // The byte at a 1-based position; 0 outside 1..length.
  uint8_t At(uint16_t position) const {
    return (position >= 1 && position <= length) ? bytes[position - 1] : 0;
  }
  // The bytes as a zero-terminated text.
  const char* Text() const { return reinterpret_cast<const char*>(bytes); }

  void Clear() {
    length = 0;
    bytes[0] = 0;
  }

  void AppendBytes(const uint8_t* text, size_t count) {
    size_t room = Capacity - length;
    if (count > room) count = room;
    for (size_t i = 0; i < count; ++i) bytes[length + i] = text[i];
    length = static_cast<uint16_t>(length + count);
    bytes[length] = 0;
  }
  void Append(const char* text) {
    size_t count = 0;
    while (text[count] != 0) ++count;
    AppendBytes(reinterpret_cast<const uint8_t*>(text), count);
  }
  template <uint16_t Other>
  void Append(const BoundedString<Other>& other) {
    AppendBytes(other.bytes, other.length);
  }
  void AppendByte(uint8_t byte) { AppendBytes(&byte, 1); }

  // Keeps the first `count` bytes.
  void Truncate(uint16_t count) {
    if (count < length) {
      length = count;
      bytes[length] = 0;
    }
  }

  // Overwrites the byte at an existing position (1..length).
  void SetAt(uint16_t position, uint8_t byte) {
    if (position >= 1 && position <= length) bytes[position - 1] = byte;
  }

  // Removes `count` bytes starting at a position (1..length).
  void Delete(uint16_t position, uint16_t count) {
    if (position < 1 || position > length) return;
    uint16_t first = static_cast<uint16_t>(position - 1);
    if (count > length - first) count = static_cast<uint16_t>(length - first);
    for (uint16_t i = first; i + count < length; ++i) bytes[i] = bytes[i + count];
    length = static_cast<uint16_t>(length - count);
    bytes[length] = 0;
  }

  // The bytes from a position to the end (empty past the end).
  BoundedString Tail(uint16_t position) const { return Slice(position, length); }

  // The bytes from position `first` through `last`, clipped to the text.
  BoundedString Slice(uint16_t first, uint16_t last) const {
    BoundedString result;
    if (first < 1) first = 1;
    if (last > length) last = length;
    if (first <= last) result.AppendBytes(bytes + first - 1, last - first + 1);
    return result;
  }

  // Position of the first occurrence of `needle` at or after `from`, or 0.
  // An empty needle is never found.
  uint16_t FindBytes(const uint8_t* needle, uint16_t count, uint16_t from = 1) const {
    if (count == 0 || from < 1) return 0;
    for (uint32_t start = from; start + count <= static_cast<uint32_t>(length) + 1; ++start) {
      uint16_t i = 0;
      while (i < count && bytes[start - 1 + i] == needle[i]) ++i;
      if (i == count) return static_cast<uint16_t>(start);
    }
    return 0;
  }
  uint16_t Find(const char* needle, uint16_t from = 1) const {
    uint16_t count = 0;
    while (needle[count] != 0) ++count;
    return FindBytes(reinterpret_cast<const uint8_t*>(needle), count, from);
  }
  template <uint16_t Other>
  uint16_t Find(const BoundedString<Other>& needle, uint16_t from = 1) const {
    return FindBytes(needle.bytes, needle.length, from);
  }
  uint16_t FindByte(uint8_t byte, uint16_t from = 1) const {
    return FindBytes(&byte, 1, from);
  }
  bool Contains(const char* needle) const { return Find(needle) != 0; }

  bool Equals(const char* text) const {
    uint16_t i = 0;
    for (; i < length; ++i) {
      if (text[i] == 0 || static_cast<uint8_t>(text[i]) != bytes[i]) return false;
    }
    return text[i] == 0;
  }
  template <uint16_t Other>
  bool Equals(const BoundedString<Other>& other) const {
    if (other.length != length) return false;
    for (uint16_t i = 0; i < length; ++i) {
      if (other.bytes[i] != bytes[i]) return false;
    }
    return true;
  }
};

template <uint16_t A, uint16_t B>
bool operator==(const BoundedString<A>& a, const BoundedString<B>& b) {
  return a.Equals(b);
}
template <uint16_t A>
bool operator==(const BoundedString<A>& a, const char* b) {
  return a.Equals(b);
}

// The capacities the driver works with.
using LineText = BoundedString<255>;     // lines, argument texts, commands
using NameText = BoundedString<80>;      // names, option sets, most paths
using DosName = BoundedString<79>;       // file names handed to DOS
using DirectoryPart = BoundedString<67>;
using NamePart = BoundedString<8>;
using ExtensionPart = BoundedString<4>;

}  // namespace zel

#endif
