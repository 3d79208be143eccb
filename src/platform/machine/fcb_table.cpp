#include "platform/machine/fcb_table.h"

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

// Where an opened FCB keeps the number of its entry (plus one) and the
// entry's mark.
constexpr uint32_t numberField = 0x18;
constexpr uint32_t markField = 0x1A;

}  // namespace

FcbTable::Entry* FcbTable::EntryOf(const GuestMemory& memory, uint32_t fcb) {
  uint16_t number = memory.Word(fcb + numberField);
  uint16_t mark = memory.Word(fcb + markField);
  if (number == 0 || number > entries_.size()) return nullptr;
  Entry& entry = entries_[number - 1];
  if (!entry.used || entry.mark != mark) return nullptr;
  entry.lastUse = ++clock_;
  return &entry;
}

OpenFile* FcbTable::Find(const GuestMemory& memory, uint32_t fcb) {
  Entry* entry = EntryOf(memory, fcb);
  return entry == nullptr ? nullptr : &entry->file;
}

void FcbTable::Keep(GuestMemory& memory, uint32_t fcb, const OpenFile& file, uint16_t owner) {
  Entry* slot = nullptr;
  for (Entry& entry : entries_) {
    if (!entry.used) {
      slot = &entry;
      break;
    }
    if (slot == nullptr || entry.lastUse < slot->lastUse) slot = &entry;
  }
  if (slot->used) Release(*slot);
  slot->used = true;
  slot->file = file;
  slot->owner = owner;
  slot->mark = nextMark_++;
  if (nextMark_ == 0) nextMark_ = 1;
  slot->lastUse = ++clock_;
  memory.SetWord(fcb + numberField, static_cast<uint16_t>(slot - entries_.data() + 1));
  memory.SetWord(fcb + markField, slot->mark);
}

uint16_t FcbTable::Release(Entry& entry) {
  uint16_t error = dosOk;
  if (entry.used && entry.file.kind == FileKind::file) {
    // The time the FCB holds, which DOS writes at the close.
    if (entry.file.stampSet) SetHandleStamp(entry.file.host, entry.file.stamp);
    error = CloseHandle(entry.file.host);
  }
  entry = Entry();
  return error;
}

uint16_t FcbTable::Close(const GuestMemory& memory, uint32_t fcb) {
  Entry* entry = EntryOf(memory, fcb);
  return entry == nullptr ? dosOk : Release(*entry);  // DOS takes an FCB it has no file for as closed
}

void FcbTable::CloseOwnedBy(uint16_t owner) {
  for (Entry& entry : entries_) {
    if (entry.used && entry.owner == owner) Release(entry);
  }
}

void FcbTable::Reset() {
  for (Entry& entry : entries_) Release(entry);
  nextMark_ = 1;
  clock_ = 0;
}

}  // namespace machine
}  // namespace zel
