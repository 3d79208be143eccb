// INT 21h's file-control-block functions, DOS's first file calls: open,
// close, create, delete and rename (0Fh, 10h, 16h, 13h, 17h), the searches
// (11h, 12h), sequential and random record transfers (14h, 15h, 21h, 22h,
// 27h, 28h), the size in records and the random record (23h, 24h). They
// keep DOS's rules: the position is the current block of 128 records and
// the record in it, or the random record; a short last record is filled
// with zeros; a transfer that would pass the end of the transfer area's
// segment moves what fits. Names are those of the FCB's drive's current
// directory in the DOS view; a plain FCB sees plain files, an extended one
// also what its attribute admits.
#include <string.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

// The fields of an FCB.
constexpr uint32_t fcbName = 0x01;
constexpr uint32_t fcbBlock = 0x0C;
constexpr uint32_t fcbRecordSize = 0x0E;
constexpr uint32_t fcbSize = 0x10;
constexpr uint32_t fcbDate = 0x14;
constexpr uint32_t fcbTime = 0x16;
constexpr uint32_t fcbRecord = 0x20;
constexpr uint32_t fcbRandom = 0x21;
constexpr uint32_t fcbNewName = 0x11;       // 17h: the name to rename to
constexpr uint32_t fcbSearchNumber = 0x0D;  // 11h, 12h: where DOS keeps its place
constexpr uint32_t fcbSearchMark = 0x0F;
constexpr uint16_t searchMark = 0x4653;

// What a record transfer gives in AL.
constexpr uint8_t transferDone = 0;
constexpr uint8_t transferEnd = 1;   // the end of the file (a write: the disk is full)
constexpr uint8_t transferWrap = 2;  // the transfer area's segment ends first
constexpr uint8_t transferShort = transferEnd | transferWrap;  // a last record filled with zeros

constexpr uint16_t defaultRecordSize = 128;
constexpr uint32_t recordsPerBlock = 128;

struct Fcb {
  uint32_t at = 0;  // the plain FCB, after the header of an extended one
  bool extended = false;
  uint8_t attributes = 0;  // an extended FCB's: what a search admits, what a create gives
};

Fcb FcbOfCaller(DosKernel& dos) {
  uint32_t at = dos.At(Register::ds, Register::dx);
  if (dos.memory.Byte(at) == 0xFF) return Fcb{at + 7, true, dos.memory.Byte(at + 6)};
  return Fcb{at, false, 0};
}

void Succeed(DosKernel& dos) { dos.SetAl(0); }

void Fail(DosKernel& dos, uint16_t error) {
  dos.lastError = error;
  dos.SetAl(0xFF);
}

// The drive an FCB names (0: the current one), or 0 when it has none.
uint8_t DriveOf(const GuestMemory& memory, uint32_t fcb) {
  uint8_t number = memory.Byte(fcb);
  uint8_t letter = number == 0 ? CurrentDirectory().At(1) : static_cast<uint8_t>('A' + number - 1);
  return number <= 26 && DriveExists(letter) ? letter : 0;
}

// The name of 11 bytes as DOS writes it: NAME.EXT, without the blanks
// that fill each part; '?' stays.
std::string NameText(const uint8_t* form) {
  std::string base(reinterpret_cast<const char*>(form), 8);
  std::string extension(reinterpret_cast<const char*>(form + 8), 3);
  base.erase(base.find_last_not_of(' ') + 1);
  extension.erase(extension.find_last_not_of(' ') + 1);
  return extension.empty() ? base : base + "." + extension;
}

// The 11 bytes of a found name ("X.Y"), as an FCB holds it.
void NameForm(const char* name, uint8_t (&form)[11]) {
  memset(form, ' ', sizeof form);
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
    memcpy(form, name, strlen(name));
    return;
  }
  const char* dot = strchr(name, '.');
  size_t baseLength = dot == nullptr ? strlen(name) : static_cast<size_t>(dot - name);
  memcpy(form, name, baseLength > 8 ? 8 : baseLength);
  if (dot != nullptr) {
    size_t extensionLength = strlen(dot + 1);
    memcpy(form + 8, dot + 1, extensionLength > 3 ? 3 : extensionLength);
  }
}

// The FCB's name at `field` on its drive, in that drive's current directory.
DosName PathOf(const GuestMemory& memory, uint32_t fcb, uint8_t letter, uint32_t field = fcbName) {
  uint8_t form[11];
  memory.Read(fcb + field, form, sizeof form);
  std::string path = std::string(1, static_cast<char>(letter)) + ":" + NameText(form);
  return DosName(path.c_str());
}

bool HasWildcards(const DosName& name) { return name.FindByte('?') != 0 || name.FindByte('*') != 0; }

// Opens for reading and writing, or for reading a file that may not be
// written, as DOS opens a file for an FCB.
uint16_t OpenForFcb(const DosName& name, OpenFile& file) {
  uint16_t error = OpenEntry(name, accessReadWrite, file);
  if (error == dosAccessDenied) error = OpenEntry(name, accessRead, file);
  return error;
}

// The fields of an FCB just opened or created.
void FillOpened(DosKernel& dos, const Fcb& fcb, uint8_t letter, const OpenFile& file) {
  GuestMemory& memory = dos.memory;
  uint32_t stamp = 0;
  uint32_t size = 0;
  if (file.kind == FileKind::file) {
    memory.SetByte(fcb.at, static_cast<uint8_t>(letter - 'A' + 1));  // a device keeps the byte it had
    stamp = HandleStamp(file.host);
    size = HandleSize(file.host);
  }
  memory.SetWord(fcb.at + fcbBlock, 0);
  memory.SetWord(fcb.at + fcbRecordSize, defaultRecordSize);
  memory.SetDoubleWord(fcb.at + fcbSize, size);
  memory.SetWord(fcb.at + fcbDate, static_cast<uint16_t>(stamp >> 16));
  memory.SetWord(fcb.at + fcbTime, static_cast<uint16_t>(stamp));
  dos.fcbs.Keep(memory, fcb.at, file, dos.currentPsp);
}

void OpenOrCreate(DosKernel& dos, bool create) {
  Fcb fcb = FcbOfCaller(dos);
  uint8_t letter = DriveOf(dos.memory, fcb.at);
  if (letter == 0) return Fail(dos, dosInvalidDrive);
  DosName name = PathOf(dos.memory, fcb.at, letter);
  if (HasWildcards(name)) return Fail(dos, create ? dosPathNotFound : dosFileNotFound);
  OpenFile file;
  uint16_t error = create ? CreateEntry(name, fcb.attributes, file) : OpenForFcb(name, file);
  if (error != dosOk) return Fail(dos, error);
  FillOpened(dos, fcb, letter, file);
  Succeed(dos);
}

void Close(DosKernel& dos) {
  Fcb fcb = FcbOfCaller(dos);
  OpenFile* file = dos.fcbs.Find(dos.memory, fcb.at);
  if (file != nullptr && file->written) {
    // DOS gives the file the time the FCB holds (that of its last write).
    file->stampSet = true;
    file->stamp = static_cast<uint32_t>(dos.memory.Word(fcb.at + fcbDate)) << 16 | dos.memory.Word(fcb.at + fcbTime);
  }
  uint16_t error = dos.fcbs.Close(dos.memory, fcb.at);
  if (error != dosOk) return Fail(dos, error);
  Succeed(dos);
}

// The FCB's file: its entry, or the file of its name opened again.
OpenFile* FileOf(DosKernel& dos, const Fcb& fcb) {
  OpenFile* file = dos.fcbs.Find(dos.memory, fcb.at);
  if (file != nullptr) return file;
  uint8_t letter = DriveOf(dos.memory, fcb.at);
  DosName name = letter == 0 ? DosName() : PathOf(dos.memory, fcb.at, letter);
  OpenFile opened;
  if (name.IsEmpty() || HasWildcards(name) || OpenForFcb(name, opened) != dosOk) return nullptr;
  dos.fcbs.Keep(dos.memory, fcb.at, opened, dos.currentPsp);
  return dos.fcbs.Find(dos.memory, fcb.at);
}

// The record of the current block and record fields, and back.
uint32_t CurrentRecord(const GuestMemory& memory, uint32_t fcb) {
  return memory.Word(fcb + fcbBlock) * recordsPerBlock + (memory.Byte(fcb + fcbRecord) & 0x7F);
}
void SetCurrentRecord(GuestMemory& memory, uint32_t fcb, uint32_t record) {
  memory.SetByte(fcb + fcbRecord, static_cast<uint8_t>(record & 0x7F));
  memory.SetWord(fcb + fcbBlock, static_cast<uint16_t>(record / recordsPerBlock));
}

// The random record: four bytes, three of them for records of 64 bytes or
// more. DOS writes the fourth only where it counts.
uint32_t RandomRecord(const GuestMemory& memory, uint32_t fcb, uint16_t recordSize) {
  uint32_t record = memory.DoubleWord(fcb + fcbRandom);
  return recordSize >= 64 ? record & 0xFFFFFF : record;
}
void SetRandomRecord(GuestMemory& memory, uint32_t fcb, uint32_t record, bool fourthByte) {
  memory.SetWord(fcb + fcbRandom, static_cast<uint16_t>(record));
  memory.SetByte(fcb + fcbRandom + 2, static_cast<uint8_t>(record >> 16));
  if (fourthByte) memory.SetByte(fcb + fcbRandom + 3, static_cast<uint8_t>(record >> 24));
}

// Moves `count` bytes between the file, at `offset`, and `bytes`; `size` is
// the file's size as the FCB holds it, which a read does not pass.
uint32_t Transfer(DosKernel& dos, OpenFile& file, bool read, uint32_t offset, uint8_t* bytes, uint32_t count,
                  uint32_t& size) {
  if (file.kind == FileKind::null) return read ? 0 : count;
  int32_t host = file.host;
  if (file.kind == FileKind::console) host = read ? StandardInputHandle() : StandardOutputHandle();
  if (file.kind == FileKind::consoleErrors) host = read ? StandardInputHandle() : dos.errorOutput;
  if (file.kind == FileKind::file) {
    uint32_t position = 0;
    if (SeekHandle(host, static_cast<int32_t>(offset), 0, position) != dosOk) return 0;
    if (read) count = offset >= size ? 0 : (count < size - offset ? count : size - offset);
    if (!read && count == 0) {  // no bytes to write: the file ends here
      if (TruncateHandle(host) != dosOk) return 0;
      size = offset;
      file.written = true;
      return 0;
    }
  }
  uint32_t done = 0;
  while (done < count) {
    uint16_t part = 0;
    uint16_t want = static_cast<uint16_t>(count - done > 0x8000 ? 0x8000 : count - done);
    uint16_t error = read ? ReadHandle(host, bytes + done, want, part) : WriteHandle(host, bytes + done, want, part);
    if (error != dosOk || part == 0) break;
    done += part;
  }
  if (!read && file.kind == FileKind::file) {
    file.written = true;
    if (offset + done > size) size = offset + done;
  }
  return done;
}

// 14h, 15h, 21h, 22h, 27h, 28h: records between the file and the transfer
// area, as DOS moves them.
void TransferRecords(DosKernel& dos, bool read, bool random, bool block) {
  Fcb fcb = FcbOfCaller(dos);
  GuestMemory& memory = dos.memory;
  uint16_t recordSize = memory.Word(fcb.at + fcbRecordSize);
  if (recordSize == 0) {
    recordSize = defaultRecordSize;
    memory.SetWord(fcb.at + fcbRecordSize, recordSize);
  }
  uint32_t records = block ? dos.Get(Register::cx) : 1;
  uint32_t record = random ? RandomRecord(memory, fcb.at, recordSize) : CurrentRecord(memory, fcb.at);
  SetCurrentRecord(memory, fcb.at, record);
  uint8_t result = transferDone;
  uint16_t areaOffset = dos.dta.offset;
  if (records * recordSize + areaOffset > 0xFFFF) {
    result = transferWrap;
    uint32_t room = areaOffset == 0 ? 0xFFFF : 0x10000 - areaOffset;
    records = room / recordSize;
  }
  uint32_t count = static_cast<uint16_t>(records * recordSize);
  uint32_t done = 0;
  bool device = false;
  if (count != 0 || result != transferWrap) {
    OpenFile* file = FileOf(dos, fcb);
    if (file == nullptr) {
      dos.lastError = dosInvalidHandle;
      if (block) dos.Set(Register::cx, 0);
      return dos.SetAl(transferEnd);
    }
    device = file->IsDevice();
    std::vector<uint8_t> bytes(count);
    uint32_t area = dos.dta.Linear();
    if (!read) memory.Read(area, bytes.data(), count);
    uint32_t size = memory.DoubleWord(fcb.at + fcbSize);
    done = Transfer(dos, *file, read, record * recordSize, bytes.data(), count, size);
    if (read) memory.Write(area, bytes.data(), done);
    memory.SetDoubleWord(fcb.at + fcbSize, size);
  }
  uint32_t moved = done / recordSize;
  record += moved;
  if (moved != records && (read || !device)) result = transferEnd;
  if (done % recordSize != 0) {
    ++record;
    if (read) {  // the rest of the last record: zeros
      ++moved;
      result = transferShort;
      memory.Fill(dos.dta.Linear() + done, 0, recordSize - done % recordSize);
    }
  }
  if (!random || block) SetCurrentRecord(memory, fcb.at, record);
  if (block) SetRandomRecord(memory, fcb.at, record, memory.Word(fcb.at + fcbRecordSize) < 64);
  if (!read) {
    uint32_t stamp = StampNow();
    memory.SetWord(fcb.at + fcbDate, static_cast<uint16_t>(stamp >> 16));
    memory.SetWord(fcb.at + fcbTime, static_cast<uint16_t>(stamp));
  }
  if (block) dos.Set(Register::cx, static_cast<uint16_t>(moved));
  dos.SetAl(result);
}

// 23h: the random record set to the file's size in records, a last part
// of a record counted whole.
void SizeInRecords(DosKernel& dos) {
  Fcb fcb = FcbOfCaller(dos);
  uint8_t letter = DriveOf(dos.memory, fcb.at);
  if (letter == 0) return Fail(dos, dosInvalidDrive);
  DosName name = PathOf(dos.memory, fcb.at, letter);
  std::vector<DirectoryEntry> entries;
  uint8_t mask = fcb.extended ? fcb.attributes : 0;
  uint16_t error = HasWildcards(name) ? dosFileNotFound : ListEntries(name, mask, entries);
  if (error == dosNoMoreFiles) error = dosFileNotFound;
  if (error != dosOk) return Fail(dos, error);
  uint32_t recordSize = dos.memory.Word(fcb.at + fcbRecordSize);
  if (recordSize == 0) recordSize = defaultRecordSize;
  uint32_t records = entries[0].size / recordSize + (entries[0].size % recordSize != 0 ? 1 : 0);
  SetRandomRecord(dos.memory, fcb.at, records, (records >> 24) != 0);
  Succeed(dos);
}

// 24h: the random record set to the current block and record.
void SetRandom(DosKernel& dos) {
  Fcb fcb = FcbOfCaller(dos);
  uint32_t record = CurrentRecord(dos.memory, fcb.at);
  SetRandomRecord(dos.memory, fcb.at, record, dos.memory.Word(fcb.at + fcbRecordSize) < 64);
  Succeed(dos);
}

// The files an FCB's name matches in its drive's current directory
// (directories never: only a search sees them).
uint16_t MatchingFiles(DosKernel& dos, const Fcb& fcb, uint8_t letter, std::vector<DirectoryEntry>& files) {
  std::vector<DirectoryEntry> entries;
  uint8_t mask = static_cast<uint8_t>((fcb.extended ? fcb.attributes : 0) & ~(attrDirectory | attrVolumeLabel));
  uint16_t error = ListEntries(PathOf(dos.memory, fcb.at, letter), mask, entries);
  if (error == dosNoMoreFiles) error = dosFileNotFound;
  files.clear();
  for (const DirectoryEntry& entry : entries) {
    if ((entry.attributes & attrDirectory) == 0) files.push_back(entry);
  }
  return error != dosOk ? error : files.empty() ? dosFileNotFound : dosOk;
}

DosName OnDrive(uint8_t letter, const std::string& name) {
  return DosName((std::string(1, static_cast<char>(letter)) + ":" + name).c_str());
}

// The caller's FCB, its drive and the files it matches; 0 or the error.
uint16_t FilesOfCaller(DosKernel& dos, Fcb& fcb, uint8_t& letter, std::vector<DirectoryEntry>& files) {
  fcb = FcbOfCaller(dos);
  letter = DriveOf(dos.memory, fcb.at);
  return letter == 0 ? dosInvalidDrive : MatchingFiles(dos, fcb, letter, files);
}

// 13h: every matching file deleted; AL=0 when one was.
void Delete(DosKernel& dos) {
  Fcb fcb;
  uint8_t letter = 0;
  std::vector<DirectoryEntry> files;
  uint16_t error = FilesOfCaller(dos, fcb, letter, files);
  bool deleted = false;
  for (const DirectoryEntry& entry : files) {
    uint16_t failure = EraseFile(OnDrive(letter, entry.name));
    if (failure == dosOk) deleted = true;
    else error = failure;
  }
  if (!deleted) return Fail(dos, error == dosOk ? dosFileNotFound : error);
  Succeed(dos);
}

// 17h: every matching file renamed to the name at 11h, whose '?' keep the
// byte of the old name in that place.
void Rename(DosKernel& dos) {
  Fcb fcb;
  uint8_t letter = 0;
  std::vector<DirectoryEntry> files;
  uint16_t error = FilesOfCaller(dos, fcb, letter, files);
  if (error != dosOk) return Fail(dos, error);
  uint8_t target[11];
  dos.memory.Read(fcb.at + fcbNewName, target, sizeof target);
  for (const DirectoryEntry& entry : files) {
    uint8_t form[11];
    NameForm(entry.name, form);
    for (size_t i = 0; i < sizeof form; ++i) {
      if (target[i] != '?') form[i] = target[i];
    }
    error = RenameEntry(OnDrive(letter, entry.name), OnDrive(letter, NameText(form)));
    if (error != dosOk) return Fail(dos, error);
  }
  Succeed(dos);
}

// The entry found, into the transfer area: an extended FCB's header, the
// drive, then the entry as a directory holds it.
void PutFound(DosKernel& dos, const Fcb& fcb, const DirectoryEntry& entry) {
  uint32_t area = dos.dta.Linear();
  if (fcb.extended) {
    const uint8_t header[7] = {0xFF, 0, 0, 0, 0, 0, fcb.attributes};
    dos.memory.Write(area, header, sizeof header);
    area += sizeof header;
  }
  uint8_t drive = dos.memory.Byte(fcb.at);
  if (drive == 0) drive = static_cast<uint8_t>(CurrentDirectory().At(1) - 'A' + 1);
  uint8_t record[33] = {};
  record[0] = drive;
  uint8_t form[11];
  NameForm(entry.name, form);
  memcpy(record + 1, form, sizeof form);
  record[12] = entry.attributes;
  record[23] = static_cast<uint8_t>(entry.stamp);
  record[24] = static_cast<uint8_t>(entry.stamp >> 8);
  record[25] = static_cast<uint8_t>(entry.stamp >> 16);
  record[26] = static_cast<uint8_t>(entry.stamp >> 24);
  for (int i = 0; i < 4; ++i) record[29 + i] = static_cast<uint8_t>(entry.size >> (8 * i));
  dos.memory.Write(area, record, sizeof record);
}

void SearchNext(DosKernel& dos, const Fcb& fcb) {
  uint16_t number = dos.memory.Word(fcb.at + fcbSearchNumber);
  auto found = dos.searches.find(number);
  if (dos.memory.Word(fcb.at + fcbSearchMark) != searchMark || found == dos.searches.end() ||
      found->second.next >= found->second.entries.size()) {
    if (found != dos.searches.end()) dos.searches.erase(found);
    return Fail(dos, dosNoMoreFiles);
  }
  PutFound(dos, fcb, found->second.entries[found->second.next++]);
  Succeed(dos);
}

// 11h: the first match, with the place of the search kept in the FCB as
// DOS keeps it there, for 12h.
void SearchFirst(DosKernel& dos) {
  Fcb fcb = FcbOfCaller(dos);
  uint8_t letter = DriveOf(dos.memory, fcb.at);
  if (letter == 0) return Fail(dos, dosInvalidDrive);
  Search search;
  uint16_t error = ListEntries(PathOf(dos.memory, fcb.at, letter), fcb.extended ? fcb.attributes : 0, search.entries);
  if (error != dosOk) return Fail(dos, error == dosPathNotFound ? error : dosNoMoreFiles);
  dos.memory.SetWord(fcb.at + fcbSearchNumber, KeepSearch(dos, search));
  dos.memory.SetWord(fcb.at + fcbSearchMark, searchMark);
  SearchNext(dos, fcb);
}

}  // namespace

void FcbFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x0F: return OpenOrCreate(dos, false);
    case 0x10: return Close(dos);
    case 0x11: return SearchFirst(dos);
    case 0x12: return SearchNext(dos, FcbOfCaller(dos));
    case 0x13: return Delete(dos);
    case 0x14: return TransferRecords(dos, true, false, false);
    case 0x15: return TransferRecords(dos, false, false, false);
    case 0x16: return OpenOrCreate(dos, true);
    case 0x17: return Rename(dos);
    case 0x21: return TransferRecords(dos, true, true, false);
    case 0x22: return TransferRecords(dos, false, true, false);
    case 0x23: return SizeInRecords(dos);
    case 0x24: return SetRandom(dos);
    case 0x27: return TransferRecords(dos, true, true, true);
    default: return TransferRecords(dos, false, true, true);  // 28h
  }
}

}  // namespace machine
}  // namespace zel
