// INT 21h's find-first and find-next (4Eh, 4Fh) through the transfer area.
// The area's reserved bytes hold what DOS keeps there: the drive, the
// pattern in directory form and the attribute mask, and in place of DOS's
// directory position the number of the machine's list of the matches and
// the place in it.
#include <string.h>

#include "platform/dos_services.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

// Searches kept at once; a program that starts more than this many without
// finishing them loses the oldest (its find-next then finds no more).
constexpr size_t keptSearches = 64;
constexpr uint16_t searchMark = 0x5A4C;

void PutPattern(GuestMemory& memory, uint32_t area, const DosName& pattern, uint8_t mask) {
  DosName full = ExpandPath(pattern);
  memory.SetByte(area, static_cast<uint8_t>(full.At(1) - 'A' + 1));
  // The last component in the 11-byte form of a directory entry.
  uint16_t start = 1;
  for (uint16_t i = 1; i <= full.Length(); ++i) {
    if (full.At(i) == '\\') start = static_cast<uint16_t>(i + 1);
  }
  uint8_t form[11];
  memset(form, ' ', sizeof form);
  uint16_t field = 0;
  for (uint16_t i = start; i <= full.Length(); ++i) {
    uint8_t byte = full.At(i);
    if (byte == '.' && field <= 8) {
      field = 8;
      continue;
    }
    uint16_t limit = field < 8 ? 8 : 11;
    if (byte == '*') {
      while (field < limit) form[field++] = '?';
    } else if (field < limit) {
      form[field++] = byte;
    }
  }
  memory.Write(area + 1, form, sizeof form);
  memory.SetByte(area + 0x0C, mask);
}

void PutEntry(GuestMemory& memory, uint32_t area, const DirectoryEntry& entry) {
  memory.SetByte(area + 0x15, entry.attributes);
  memory.SetWord(area + 0x16, static_cast<uint16_t>(entry.stamp));
  memory.SetWord(area + 0x18, static_cast<uint16_t>(entry.stamp >> 16));
  memory.SetDoubleWord(area + 0x1A, entry.size);
  uint8_t name[13] = {};
  memcpy(name, entry.name, strnlen(entry.name, 12));
  memory.Write(area + 0x1E, name, sizeof name);
}

void Next(DosKernel& dos, uint32_t area) {
  uint16_t number = dos.memory.Word(area + 0x0F);
  auto found = dos.searches.find(number);
  if (dos.memory.Word(area + 0x11) != searchMark || found == dos.searches.end() ||
      found->second.next >= found->second.entries.size()) {
    if (found != dos.searches.end()) dos.searches.erase(found);
    return dos.Fail(dosNoMoreFiles);
  }
  Search& search = found->second;
  PutEntry(dos.memory, area, search.entries[search.next++]);
  dos.memory.SetWord(area + 0x0D, static_cast<uint16_t>(search.next));
  if (search.next >= search.entries.size()) dos.searches.erase(found);
  dos.Set(Register::ax, 0);
  dos.Succeed();
}

void First(DosKernel& dos, uint32_t area) {
  DosName pattern = dos.NameAt(dos.At(Register::ds, Register::dx));
  uint8_t mask = static_cast<uint8_t>(dos.Get(Register::cx));
  Search search;
  uint16_t error = pattern.IsEmpty() ? dosFileNotFound : ListEntries(pattern, mask, search.entries);
  if (error != dosOk) return dos.Fail(error);
  uint16_t number = KeepSearch(dos, search);
  PutPattern(dos.memory, area, pattern, mask);
  dos.memory.SetWord(area + 0x0D, 0);
  dos.memory.SetWord(area + 0x0F, number);
  dos.memory.SetWord(area + 0x11, searchMark);
  dos.memory.SetWord(area + 0x13, 0);
  Next(dos, area);
}

}  // namespace

uint16_t KeepSearch(DosKernel& dos, const Search& search) {
  if (dos.searches.size() >= keptSearches) dos.searches.erase(dos.searches.begin());
  uint16_t number = dos.nextSearch++;
  if (dos.nextSearch == 0) dos.nextSearch = 1;
  dos.searches[number] = search;
  return number;
}

void SearchFunction(DosKernel& dos) {
  uint32_t area = dos.dta.Linear();
  if (dos.Ah() == 0x4E) return First(dos, area);
  Next(dos, area);
}

}  // namespace machine
}  // namespace zel
