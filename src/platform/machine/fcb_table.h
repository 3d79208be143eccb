// The files that programs opened through file control blocks, as DOS
// keeps them in its system file table for FCBs. An opened FCB holds the
// number of its entry and the entry's mark in its reserved bytes (18h-1Bh);
// the entry holds the file. An FCB whose entry is gone (more FCBs open at
// once than the table keeps, the program's own copy of an FCB made before
// its open) is opened again by its name, as DOS makes an FCB's entry anew
// from what the FCB holds. A program never has to close an FCB it only
// read: its files close when it ends.
#ifndef ZEL_PLATFORM_MACHINE_FCB_TABLE_H
#define ZEL_PLATFORM_MACHINE_FCB_TABLE_H

#include <stdint.h>

#include <vector>

#include "platform/machine/file_table.h"
#include "platform/machine/guest_memory.h"

namespace zel {
namespace machine {

class FcbTable {
 public:
  // The entry that the FCB at `fcb` (its plain part) names, or null.
  OpenFile* Find(const GuestMemory& memory, uint32_t fcb);
  // Keeps a file just opened for the FCB and writes its number into the
  // FCB; when the table is full, the entry used longest ago is closed.
  void Keep(GuestMemory& memory, uint32_t fcb, const OpenFile& file, uint16_t owner);
  // Closes the FCB's file; 0, or the DOS error of the close.
  uint16_t Close(const GuestMemory& memory, uint32_t fcb);
  // Closes the files of a program that ends.
  void CloseOwnedBy(uint16_t owner);
  // Closes every file (a new machine).
  void Reset();

  static constexpr size_t kept = 32;

 private:
  struct Entry {
    bool used = false;
    OpenFile file;
    uint16_t owner = 0;
    uint16_t mark = 0;
    uint32_t lastUse = 0;
  };
  Entry* EntryOf(const GuestMemory& memory, uint32_t fcb);
  uint16_t Release(Entry& entry);

  std::vector<Entry> entries_ = std::vector<Entry>(kept);
  uint16_t nextMark_ = 1;
  uint32_t clock_ = 0;
};

}  // namespace machine
}  // namespace zel

#endif
