// The names in one host directory, kept for lookups without regard to case:
// a hash table over the names folded to upper case, so that a lookup in a
// directory of 100,000 entries looks at the few names of its spelling only.
#ifndef ZEL_PLATFORM_POSIX_NAME_TABLE_H
#define ZEL_PLATFORM_POSIX_NAME_TABLE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace zel {
namespace host {

class NameTable {
 public:
  // Names longer than a DOS name can be (8.3: 12 bytes) are never kept:
  // no DOS name can match them.
  static constexpr size_t longestName = 12;

  NameTable() { Clear(); }
  void Clear();
  // Adding a name already there, or removing one that is not, changes
  // nothing: notifications may repeat what a reading already saw.
  void Add(const char* name, size_t length);
  void Remove(const char* name, size_t length);
  bool Contains(const char* name, size_t length) const;
  // The first in byte order of the names that DOS could hold and that are
  // `upper` when upper-cased (as UpperDos does).
  bool FindSpelling(const std::string& upper, std::string& hostName) const;
  size_t Size() const { return live_; }

 private:
  // A slot holds 0 (never used), 1 (a removed name) or the offset of a
  // name in bytes_ plus 2; a name there is its length byte, then its bytes.
  static constexpr uint32_t emptySlot = 0;
  static constexpr uint32_t removedSlot = 1;
  static uint32_t FoldedHash(const char* name, size_t length);
  bool SameName(uint32_t slot, const char* name, size_t length) const;
  void Grow();

  std::vector<char> bytes_;
  std::vector<uint32_t> slots_;
  size_t live_ = 0;
  size_t removed_ = 0;
};

}  // namespace host
}  // namespace zel

#endif
