// Find-first with an attribute mask, and erasing a file. DOS sees each
// entry under its 8.3 name: the short name Windows keeps for a long one.
#include <windows.h>
// windows.h names its own FindFirstFile; the DOS service keeps its name.
#undef FindFirstFile

#include <string>

#include "platform/attribute_mask.h"
#include "platform/dos_services.h"
#include "platform/win32/host.h"

namespace zel {

uint16_t lastDosError = 0;

namespace {

std::string DosNameOf(const WIN32_FIND_DATAA& entry) {
  std::string name = entry.cFileName;
  if (!host::IsDosName(name) && entry.cAlternateFileName[0] != 0) name = entry.cAlternateFileName;
  return name;
}

uint16_t MatchInDirectory(const host::Resolved& where, uint8_t mask) {
  std::string directory = host::DirectoryOf(where);
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((directory + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    uint16_t error = host::DosErrorOf(GetLastError());
    return error == dosFileNotFound || error == dosNoMoreFiles ? dosNoMoreFiles : dosPathNotFound;
  }
  uint16_t result = dosNoMoreFiles;
  do {
    std::string name = DosNameOf(entry);
    uint8_t attributes = static_cast<uint8_t>(entry.dwFileAttributes & 0x37);
    if (host::IsDosName(name) && host::WildcardMatches(where.lastName, name) && MaskAdmits(attributes, mask)) {
      result = dosOk;
      break;
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return result;
}

uint16_t FindEntry(const std::string& name, uint8_t mask) {
  host::Resolved where = host::Resolve(name);
  // The mask of the volume label alone asks for the label only; the view
  // gives none.
  if (where.error == dosPathNotFound) return dosPathNotFound;
  if (mask == attrVolumeLabel) return dosNoMoreFiles;
  if (where.error != dosOk || where.lastName.empty()) return dosNoMoreFiles;
  if (host::HasWildcards(where.lastName)) return MatchInDirectory(where, mask);
  uint8_t attributes = 0;
  if (!host::Attributes(where.path, attributes)) {
    return host::DosErrorOf(GetLastError()) == dosPathNotFound ? dosPathNotFound : dosNoMoreFiles;
  }
  return MaskAdmits(attributes, mask) ? dosOk : dosNoMoreFiles;
}

}  // namespace

void FindFirstFile(const DosName& name, uint8_t attributes) {
  lastDosError = FindEntry(std::string(name.Text(), name.Length()), attributes);
}

uint16_t EraseFile(const DosName& name) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosFileNotFound;
  // A device is no file to erase.
  if (host::WindowsDeviceName(where.lastName)) return dosAccessDenied;
  uint8_t attributes = 0;
  if (!host::Attributes(where.path, attributes)) return host::DosErrorOf(GetLastError());
  if ((attributes & (attrDirectory | attrReadOnly)) != 0) return dosAccessDenied;
  // The entry goes from a directory on the drives, links followed: not
  // through a link to a place no drive holds.
  if (!host::EntryOnADrive(host::DirectoryOf(where))) return dosAccessDenied;
  if (!DeleteFileA(where.path.c_str())) return host::DosErrorOf(GetLastError());
  return dosOk;
}

}  // namespace zel
