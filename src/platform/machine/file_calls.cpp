// INT 21h's handle functions: create and open (3Ch, 3Dh, 5Ah, 5Bh, 6Ch),
// close, read, write, delete, seek (3Eh-42h), device control (44h),
// duplicates (45h, 46h), file times (57h), the handle count (67h) and
// commits (68h, 6Ah). Files go through the platform's DOS services, so the
// drive map, the names and the read-only rules are the driver's; the DOS
// devices (CON, NUL, AUX, PRN, ...) are the machine's own.
#include <stdio.h>

#include <vector>

#include "common/upper_case.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

// True when the directory part of a name (up to `end`, its separator
// included) names an existing directory: a device stands only in one, as
// on DOS ("DIR\NUL" is there exactly when DIR is).
bool DirectoryExists(const DosName& name, uint16_t end) {
  if (end <= 1) return true;  // no directory part: the current directory
  DosName directory = name.Slice(1, end);
  DosName full = ExpandPath(directory);
  if (full.Length() <= 3) return DriveExists(full.At(1));  // a root
  uint8_t attributes = 0;
  if (full.At(full.Length()) == '\\') full.Truncate(static_cast<uint16_t>(full.Length() - 1));
  return GetAttributes(full, attributes) == dosOk && (attributes & attrDirectory) != 0;
}

// The device a name stands for, whatever its directory and extension, as
// on DOS; false for a file.
bool DeviceOfName(const DosName& name, FileKind& kind, std::string& device) {
  uint16_t start = 1;
  for (uint16_t i = 1; i <= name.Length(); ++i) {
    if (name.At(i) == '\\' || name.At(i) == ':' || name.At(i) == '/') start = static_cast<uint16_t>(i + 1);
  }
  std::string base;
  for (uint16_t i = start; i <= name.Length() && name.At(i) != '.'; ++i) {
    uint8_t byte = name.At(i);
    base += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
  }
  static const char* const nulls[] = {"NUL", "AUX", "PRN", "CLOCK$", "COM1", "COM2", "COM3", "COM4",
                                      "LPT1", "LPT2", "LPT3"};
  device = base;
  bool named = base == "CON";
  kind = named ? FileKind::console : FileKind::null;
  for (const char* each : nulls) named = named || base == each;
  return named && DirectoryExists(name, static_cast<uint16_t>(start - 1));
}

// A file written or cut by a program: no host program any more.
void MarkWritten(OpenFile& file) {
  if (!file.written) ClearExecuteBits(file.host);
  file.written = true;
}

// Binds a new entry to a free handle: the handle in AX, or error 4.
void GiveHandle(DosKernel& dos, const OpenFile& file) {
  uint8_t entry = dos.files.Add(file);
  uint16_t handle = 0;
  if (entry == closedHandle || !dos.BindHandle(entry, handle)) {
    dos.Fail(dosTooManyOpenFiles);
    return;
  }
  dos.Set(Register::ax, handle);
  dos.Succeed();
}

OpenFile FileEntry(const DosName& name, int32_t host, uint8_t mode) {
  OpenFile file;
  file.kind = FileKind::file;
  file.host = host;
  file.mode = mode;
  DosName full = ExpandPath(name);
  file.drive = full.At(1);
  file.name.assign(full.Text(), full.Length());
  return file;
}

OpenFile DeviceEntry(FileKind kind, const std::string& name, uint8_t mode) {
  OpenFile file;
  file.kind = kind;
  file.mode = mode;
  file.name = name;
  return file;
}

// Opens an existing file or device with DOS's open mode.
uint16_t Open(const DosName& name, uint8_t mode, OpenFile& file) {
  uint8_t access = mode & 0x07;
  if (access > accessReadWrite) return dosInvalidAccess;
  FileKind kind;
  std::string device;
  if (DeviceOfName(name, kind, device)) {
    file = DeviceEntry(kind, device, mode);
    return dosOk;
  }
  int32_t host = 0;
  uint16_t error = OpenFileHandle(name, access, host);
  if (error != dosOk) return error;
  file = FileEntry(name, host, mode);
  return dosOk;
}

uint16_t Create(const DosName& name, uint8_t attributes, bool onlyNew, OpenFile& file) {
  FileKind kind;
  std::string device;
  if (DeviceOfName(name, kind, device)) {
    file = DeviceEntry(kind, device, accessReadWrite);
    return dosOk;
  }
  int32_t host = 0;
  uint16_t error = CreateFileHandle(name, attributes, onlyNew, host);
  if (error != dosOk) return error;
  file = FileEntry(name, host, accessReadWrite);
  return dosOk;
}

void OpenCall(DosKernel& dos) {
  OpenFile file;
  uint16_t error = Open(dos.NameAt(dos.At(Register::ds, Register::dx)), dos.Al(), file);
  if (error != dosOk) return dos.Fail(error);
  GiveHandle(dos, file);
}

void CreateCall(DosKernel& dos, bool onlyNew) {
  OpenFile file;
  uint16_t error = Create(dos.NameAt(dos.At(Register::ds, Register::dx)), static_cast<uint8_t>(dos.Get(Register::cx)),
                          onlyNew, file);
  if (error != dosOk) return dos.Fail(error);
  GiveHandle(dos, file);
}

// 5Ah: a new file of a unique name in the directory at DS:DX (which ends
// with a backslash); the name is added to the caller's text.
void TemporaryCall(DosKernel& dos) {
  uint32_t at = dos.At(Register::ds, Register::dx);
  std::string directory = dos.memory.Text(at, 80);
  if (!directory.empty() && directory.back() != '\\' && directory.back() != '/' && directory.back() != ':') {
    directory += '\\';
  }
  static uint32_t counter = 0;
  DosClock now = LocalClock();
  uint32_t seed = static_cast<uint32_t>(now.hour * 3600 + now.minute * 60 + now.second) * 2654435761u + now.hundredths;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char base[9];
    snprintf(base, sizeof base, "%08X", (seed + ++counter * 40503u) & 0xFFFFFFFFu);
    std::string path = directory + base;
    if (path.size() > maxDosPath) return dos.Fail(dosPathNotFound);  // never a name cut from it
    OpenFile file;
    uint16_t error = Create(DosNameOf(path), static_cast<uint8_t>(dos.Get(Register::cx)), true, file);
    if (error == dosFileExists) continue;
    if (error != dosOk) return dos.Fail(error);
    dos.memory.Write(at, path.c_str(), static_cast<uint32_t>(path.size() + 1));
    GiveHandle(dos, file);
    return;
  }
  dos.Fail(dosAccessDenied);
}

// 6Ch: open, create or replace, as DX asks; CX says what was done.
void ExtendedOpenCall(DosKernel& dos) {
  DosName name = dos.NameAt(dos.At(Register::ds, Register::si));
  uint8_t mode = static_cast<uint8_t>(dos.Get(Register::bx));
  uint8_t attributes = static_cast<uint8_t>(dos.Get(Register::cx));
  uint8_t ifExists = dos.Get(Register::dx) & 0x0F;
  uint8_t ifMissing = (dos.Get(Register::dx) >> 4) & 0x0F;
  if (ifExists > 2 || ifMissing > 1 || (ifExists == 0 && ifMissing == 0)) return dos.Fail(dosInvalidFunction);
  OpenFile file;
  uint16_t error = Open(name, mode, file);
  uint16_t action = 1;
  if (error == dosOk && ifExists == 0) {
    if (file.kind == FileKind::file) CloseHandle(file.host);
    return dos.Fail(dosFileExists);
  }
  if (error == dosOk && ifExists == 2 && file.kind == FileKind::file) {
    CloseHandle(file.host);
    error = Create(name, attributes, false, file);
    file.mode = mode;
    action = 3;
  } else if (error == dosFileNotFound && ifMissing == 1) {
    error = Create(name, attributes, true, file);
    file.mode = mode;
    action = 2;
  }
  if (error != dosOk) return dos.Fail(error);
  GiveHandle(dos, file);
  if ((dos.Get(Register::flags) & 1) == 0) dos.Set(Register::cx, action);
}

void CloseCall(DosKernel& dos) {
  uint16_t handle = dos.Get(Register::bx);
  uint32_t entry = dos.HandleEntry(handle);
  if (dos.FileOf(handle) == nullptr) return dos.Fail(dosInvalidHandle);
  uint8_t number = dos.memory.Byte(entry);
  dos.memory.SetByte(entry, closedHandle);
  uint16_t error = dos.files.Release(number);
  if (error != dosOk) return dos.Fail(error);
  dos.Succeed();
}

void ReadCall(DosKernel& dos) {
  uint16_t count = dos.Get(Register::cx);
  std::vector<uint8_t> bytes(count);
  uint16_t got = 0;
  uint16_t error = ReadThroughHandle(dos, dos.Get(Register::bx), bytes.data(), count, got);
  if (error == callGivenUp) return;
  if (error != dosOk) return dos.Fail(error);
  dos.memory.Write(dos.At(Register::ds, Register::dx), bytes.data(), got);
  dos.Set(Register::ax, got);
  dos.Succeed();
}

void WriteCall(DosKernel& dos) {
  uint16_t handle = dos.Get(Register::bx);
  uint16_t count = dos.Get(Register::cx);
  OpenFile* file = dos.FileOf(handle);
  if (file == nullptr) return dos.Fail(dosInvalidHandle);
  if (count == 0) {  // a write of no bytes sets the file's end at the position
    if ((file->mode & 0x07) == accessRead) return dos.Fail(dosAccessDenied);
    if (file->kind == FileKind::file) {
      uint16_t error = TruncateHandle(file->host);
      if (error != dosOk) return dos.Fail(error);
      MarkWritten(*file);
    }
    dos.Set(Register::ax, 0);
    return dos.Succeed();
  }
  std::vector<uint8_t> bytes(count);
  dos.memory.Read(dos.At(Register::ds, Register::dx), bytes.data(), count);
  uint16_t written = 0;
  uint16_t error = WriteThroughHandle(dos, handle, bytes.data(), count, written);
  if (error == callGivenUp) return;
  if (error != dosOk) return dos.Fail(error);
  dos.Set(Register::ax, written);
  dos.Succeed();
}

void DeleteCall(DosKernel& dos) {
  DosName name = dos.NameAt(dos.At(Register::ds, Register::dx));
  FileKind kind;
  std::string device;
  if (DeviceOfName(name, kind, device)) return dos.Fail(dosAccessDenied);
  uint16_t error = EraseFile(name);
  if (error != dosOk) return dos.Fail(error);
  dos.Succeed();
}

void SeekCall(DosKernel& dos) {
  OpenFile* file = dos.FileOf(dos.Get(Register::bx));
  if (file == nullptr) return dos.Fail(dosInvalidHandle);
  if (dos.Al() > 2) return dos.Fail(dosInvalidFunction);
  uint32_t position = 0;
  if (file->kind == FileKind::file) {
    int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(dos.Get(Register::cx)) << 16 | dos.Get(Register::dx));
    uint16_t error = SeekHandle(file->host, offset, dos.Al(), position);
    if (error != dosOk) return dos.Fail(error);
  }
  dos.Set(Register::ax, static_cast<uint16_t>(position));
  dos.Set(Register::dx, static_cast<uint16_t>(position >> 16));
  dos.Succeed();
}

uint16_t DeviceInformation(const OpenFile& file) {
  switch (file.kind) {
    case FileKind::console: case FileKind::consoleErrors: return 0x80D3;  // console in and out, special, no end
    case FileKind::null: return file.name == "NUL" ? 0x8084 : 0x80C0;  // NUL: always at its end
    case FileKind::file: break;
  }
  uint16_t info = static_cast<uint16_t>(file.drive - 'A') & 0x3F;
  if (!file.written) info |= 0x40;
  return info;
}

void ControlCall(DosKernel& dos) {
  uint8_t function = dos.Al();
  if (function == 0x08 || function == 0x09) {  // about a drive: BL 0 the current one, 1 A:
    uint8_t number = static_cast<uint8_t>(dos.Get(Register::bx));
    uint8_t letter = number == 0 ? CurrentDirectory().At(1) : static_cast<uint8_t>('A' + number - 1);
    if (!DriveExists(letter)) return dos.Fail(dosInvalidDrive);
    if (function == 0x08) dos.Set(Register::ax, 1);  // not removable
    else dos.Set(Register::dx, 0);                     // local
    return dos.Succeed();
  }
  if (function == 0x0E) {  // one letter per drive
    dos.SetAl(0);
    return dos.Succeed();
  }
  if (function == 0x0B) return dos.Succeed();  // the sharing retries
  OpenFile* file = dos.FileOf(dos.Get(Register::bx));
  // No device here switches code pages, which DOS answers with error 1.
  if (function == 0x0C) return dos.Fail(dosInvalidFunction);
  if (function > 0x0A) return dos.Unprovided();
  if (file == nullptr) return dos.Fail(dosInvalidHandle);
  switch (function) {
    case 0x00: {
      uint16_t info = DeviceInformation(*file);
      dos.Set(Register::dx, info);
      dos.Set(Register::ax, info);
      return dos.Succeed();
    }
    case 0x01:
      if (!file->IsDevice()) return dos.Fail(dosInvalidFunction);
      return dos.Succeed();
    case 0x06: {
      bool ready = file->kind == FileKind::console || file->kind == FileKind::consoleErrors;
      if (file->kind == FileKind::file) {
        uint32_t position = 0;
        ready = SeekHandle(file->host, 0, 1, position) == dosOk && position < HandleSize(file->host);
      }
      dos.SetAl(ready ? 0xFF : 0x00);
      return dos.Succeed();
    }
    case 0x07:
      dos.SetAl(0xFF);
      return dos.Succeed();
    case 0x0A:  // a local handle
      dos.Set(Register::dx, 0);
      return dos.Succeed();
    default:  // the driver-level controls (02h-05h)
      return dos.Fail(dosInvalidFunction);
  }
}

void DuplicateCall(DosKernel& dos) {
  uint16_t handle = dos.Get(Register::bx);
  if (dos.FileOf(handle) == nullptr) return dos.Fail(dosInvalidHandle);
  uint8_t entry = dos.memory.Byte(dos.HandleEntry(handle));
  dos.files.Reference(entry);
  uint16_t copy = 0;
  if (!dos.BindHandle(entry, copy)) return dos.Fail(dosTooManyOpenFiles);
  dos.Set(Register::ax, copy);
  dos.Succeed();
}

void ForceDuplicateCall(DosKernel& dos) {
  uint16_t handle = dos.Get(Register::bx);
  uint16_t target = dos.Get(Register::cx);
  uint32_t targetEntry = dos.HandleEntry(target);
  if (dos.FileOf(handle) == nullptr || targetEntry == 0) return dos.Fail(dosInvalidHandle);
  uint8_t entry = dos.memory.Byte(dos.HandleEntry(handle));
  dos.Set(Register::ax, target);  // what DOS leaves in AX
  if (handle == target) return dos.Succeed();
  uint8_t old = dos.memory.Byte(targetEntry);
  if (old != closedHandle) dos.files.Release(old);
  dos.files.Reference(entry);
  dos.memory.SetByte(targetEntry, entry);
  dos.Succeed();
}

void TimeCall(DosKernel& dos) {
  OpenFile* file = dos.FileOf(dos.Get(Register::bx));
  uint8_t function = dos.Al();
  if (function > 1) return dos.Unprovided();
  if (file == nullptr) return dos.Fail(dosInvalidHandle);
  if (function == 0) {
    uint32_t stamp = file->kind == FileKind::file ? HandleStamp(file->host) : StampNow();
    if (file->stampSet) stamp = file->stamp;
    dos.Set(Register::cx, static_cast<uint16_t>(stamp));
    dos.Set(Register::dx, static_cast<uint16_t>(stamp >> 16));
    return dos.Succeed();
  }
  uint32_t stamp = static_cast<uint32_t>(dos.Get(Register::dx)) << 16 | dos.Get(Register::cx);
  // Setting the time changes the file: only through a handle open for
  // writing, which only a file inside the drives gets.
  if ((file->mode & 0x07) == accessRead) return dos.Fail(dosAccessDenied);
  if (file->kind == FileKind::file) {
    uint16_t error = SetHandleStamp(file->host, stamp);
    if (error != dosOk) return dos.Fail(error);
    file->stampSet = true;
    file->stamp = stamp;
  }
  dos.Succeed();
}

// 67h: room for BX handles: a larger table in a block of the program's.
void HandleCountCall(DosKernel& dos) {
  uint16_t wanted = dos.Get(Register::bx);
  uint16_t psp = dos.currentPsp;
  uint16_t count = dos.memory.Word(psp, 0x32);
  if (wanted <= count) return dos.Succeed();
  if (wanted > 255) return dos.Fail(dosTooManyOpenFiles);
  uint16_t error = dosOk;
  uint16_t largest = 0;
  uint16_t segment = dos.arena.Allocate(static_cast<uint16_t>((wanted + 15) / 16), psp, error, largest);
  if (segment == 0) return dos.Fail(error);
  uint32_t table = Linear(segment, 0);
  for (uint16_t h = 0; h < wanted; ++h) {
    dos.memory.SetByte(table + h, h < count ? dos.memory.Byte(dos.HandleEntry(h)) : closedHandle);
  }
  dos.memory.SetWord(psp, 0x32, wanted);
  dos.memory.SetWord(psp, 0x34, 0);
  dos.memory.SetWord(psp, 0x36, segment);
  dos.Succeed();
}

void CommitCall(DosKernel& dos) {
  OpenFile* file = dos.FileOf(dos.Get(Register::bx));
  if (file == nullptr) return dos.Fail(dosInvalidHandle);
  if (file->kind == FileKind::file) {
    uint16_t error = CommitHandle(file->host);
    if (error != dosOk) return dos.Fail(error);
  }
  dos.Succeed();
}

}  // namespace

uint16_t ReadStandardInput(DosKernel& dos, uint8_t* bytes, uint16_t count, uint16_t& got) {
  // A read that a stop cut short gives nothing: the wait then takes the
  // stop, and gives the call up where the stop says so.
  for (;;) {
    if (!dos.WaitForConsole(StandardInputHandle(), false)) return callGivenUp;
    uint16_t error = ReadHandle(StandardInputHandle(), bytes, count, got);
    if (error != dosOk || got > 0 || !dos.StopRequested()) return error;
  }
}

uint16_t ReadThroughHandle(DosKernel& dos, uint16_t handle, uint8_t* bytes, uint16_t count, uint16_t& got) {
  got = 0;
  OpenFile* file = dos.FileOf(handle);
  if (file == nullptr) return dosInvalidHandle;
  if ((file->mode & 0x07) == accessWrite) return dosAccessDenied;
  switch (file->kind) {
    case FileKind::null:
      return dosOk;
    case FileKind::console: case FileKind::consoleErrors:
      if (count == 0) return dosOk;
      return ReadStandardInput(dos, bytes, count, got);
    case FileKind::file:
      break;
  }
  while (got < count) {
    uint16_t part = 0;
    uint16_t error = ReadHandle(file->host, bytes + got, static_cast<uint16_t>(count - got), part);
    if (error != dosOk) return error;
    if (part == 0) break;
    got = static_cast<uint16_t>(got + part);
  }
  return dosOk;
}

uint16_t WriteThroughHandle(DosKernel& dos, uint16_t handle, const uint8_t* bytes, uint16_t count,
                            uint16_t& written) {
  written = 0;
  OpenFile* file = dos.FileOf(handle);
  if (file == nullptr) return dosInvalidHandle;
  if ((file->mode & 0x07) == accessRead) return dosAccessDenied;
  int32_t host = 0;
  switch (file->kind) {
    case FileKind::null:
      written = count;
      return dosOk;
    case FileKind::console: host = StandardOutputHandle(); break;
    case FileKind::consoleErrors: host = dos.errorOutput; break;
    case FileKind::file: {
      host = file->host;
      MarkWritten(*file);
      // No file grows past the largest DOS has: as on a full disk, what
      // fits is written.
      uint32_t room = RoomBelowLargestFile(host);
      if (room < count) count = static_cast<uint16_t>(room);
      break;
    }
  }
  while (written < count) {
    if (file->IsDevice() && !dos.WaitForConsole(host, true)) return callGivenUp;
    uint16_t part = 0;
    uint16_t error = WriteHandle(host, bytes + written, static_cast<uint16_t>(count - written), part);
    if (error == dosOk && part == 0 && file->IsDevice() && dos.StopRequested()) continue;  // cut short by a stop
    // The disk is full (or the host's file-size limit met): what fitted is
    // written, with no error, as on DOS.
    if (error == dosDiskFull || (error == dosOk && part == 0)) break;
    if (error != dosOk) return written > 0 ? dosOk : error;
    written = static_cast<uint16_t>(written + part);
  }
  if (file->kind == FileKind::file && TakeFileSizeLimitMet()) dos.NoteFileSizeLimitMet();
  return dosOk;
}

uint16_t OpenEntry(const DosName& name, uint8_t mode, OpenFile& file) { return Open(name, mode, file); }

uint16_t CreateEntry(const DosName& name, uint8_t attributes, OpenFile& file) {
  return Create(name, attributes, false, file);
}

void FileFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x3C: return CreateCall(dos, false);
    case 0x3D: return OpenCall(dos);
    case 0x3E: return CloseCall(dos);
    case 0x3F: return ReadCall(dos);
    case 0x40: return WriteCall(dos);
    case 0x41: return DeleteCall(dos);
    case 0x42: return SeekCall(dos);
    case 0x44: return ControlCall(dos);
    case 0x45: return DuplicateCall(dos);
    case 0x46: return ForceDuplicateCall(dos);
    case 0x57: return TimeCall(dos);
    case 0x5A: return TemporaryCall(dos);
    case 0x5B: return CreateCall(dos, true);
    case 0x67: return HandleCountCall(dos);
    case 0x68: case 0x6A: return CommitCall(dos);
    case 0x6C: return ExtendedOpenCall(dos);
    default: return dos.NotProvided(0x21);
  }
}

}  // namespace machine
}  // namespace zel
