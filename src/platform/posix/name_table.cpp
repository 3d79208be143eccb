#include "platform/posix/name_table.h"

#include <string.h>

#include "platform/common/dos_names.h"

namespace zel {
namespace host {

namespace {

constexpr size_t firstSlots = 64;

unsigned char FoldedByte(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

void NameTable::Clear() {
  bytes_.clear();
  slots_.assign(firstSlots, emptySlot);
  live_ = 0;
  removed_ = 0;
}

// Every byte a-z folded, also a second byte of a double-byte character:
// names that UpperDos makes equal fold alike, and a lookup checks the rest.
uint32_t NameTable::FoldedHash(const char* name, size_t length) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < length; ++i) hash = (hash ^ FoldedByte(name[i])) * 16777619u;
  return hash;
}

bool NameTable::SameName(uint32_t slot, const char* name, size_t length) const {
  const char* stored = &bytes_[slot - 2];
  return static_cast<unsigned char>(stored[0]) == length && memcmp(stored + 1, name, length) == 0;
}

void NameTable::Add(const char* name, size_t length) {
  if (length == 0 || length > longestName) return;
  size_t mask = slots_.size() - 1;
  size_t free = slots_.size();  // the first removed slot on the way, if any
  size_t at = FoldedHash(name, length) & mask;
  for (; slots_[at] != emptySlot; at = (at + 1) & mask) {
    if (slots_[at] == removedSlot) {
      if (free == slots_.size()) free = at;
    } else if (SameName(slots_[at], name, length)) {
      return;
    }
  }
  if (free == slots_.size()) {
    free = at;
  } else {
    --removed_;
  }
  slots_[free] = static_cast<uint32_t>(bytes_.size() + 2);
  bytes_.push_back(static_cast<char>(length));
  bytes_.insert(bytes_.end(), name, name + length);
  ++live_;
  if ((live_ + removed_) * 2 > slots_.size()) Grow();
}

void NameTable::Remove(const char* name, size_t length) {
  if (length == 0 || length > longestName) return;
  size_t mask = slots_.size() - 1;
  for (size_t at = FoldedHash(name, length) & mask; slots_[at] != emptySlot; at = (at + 1) & mask) {
    if (slots_[at] != removedSlot && SameName(slots_[at], name, length)) {
      slots_[at] = removedSlot;
      --live_;
      ++removed_;
      return;
    }
  }
}

bool NameTable::Contains(const char* name, size_t length) const {
  if (length == 0 || length > longestName) return false;
  size_t mask = slots_.size() - 1;
  for (size_t at = FoldedHash(name, length) & mask; slots_[at] != emptySlot; at = (at + 1) & mask) {
    if (slots_[at] != removedSlot && SameName(slots_[at], name, length)) return true;
  }
  return false;
}

// A table of four slots a name, with the names packed anew.
void NameTable::Grow() {
  std::vector<char> bytes;
  bytes.swap(bytes_);
  std::vector<uint32_t> slots;
  slots.swap(slots_);
  size_t size = firstSlots;
  while (size < live_ * 4) size *= 2;
  slots_.assign(size, emptySlot);
  live_ = 0;
  removed_ = 0;
  for (uint32_t slot : slots) {
    if (slot >= 2) Add(&bytes[slot - 1], static_cast<unsigned char>(bytes[slot - 2]));
  }
}

bool NameTable::FindSpelling(const std::string& upper, std::string& hostName) const {
  size_t mask = slots_.size() - 1;
  bool found = false;
  for (size_t at = FoldedHash(upper.data(), upper.size()) & mask; slots_[at] != emptySlot; at = (at + 1) & mask) {
    if (slots_[at] == removedSlot) continue;
    const char* stored = &bytes_[slots_[at] - 2];
    size_t length = static_cast<unsigned char>(stored[0]);
    if (!UpperDosEquals(stored + 1, length, upper)) continue;
    std::string name(stored + 1, length);
    if (!IsDosName(name)) continue;
    if (!found || name < hostName) hostName = name;  // byte order, never directory order
    found = true;
  }
  return found;
}

}  // namespace host
}  // namespace zel
