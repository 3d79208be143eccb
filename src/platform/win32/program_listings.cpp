// Directory listings for the find-first of DOS programs on Windows: every
// entry under its 8.3 name (the short name Windows keeps for a long one),
// in the order the POSIX backend gives them: "." and "..", directories,
// then files, each by name.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/attribute_mask.h"
#include "platform/common/dot_entries.h"
#include "platform/dos_services.h"
#include "platform/program_services.h"
#include "platform/win32/file_times.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

constexpr uint8_t dosAttributeBits = attrReadOnly | attrHidden | attrSystem | attrDirectory | attrArchive;

struct Found {
  std::string dosName;  // upper case
  bool exact;           // Windows keeps it in upper case
  WIN32_FIND_DATAA data;
};

DirectoryEntry EntryOf(const std::string& dosName, uint8_t attributes, const FILETIME& written, uint64_t size) {
  DirectoryEntry entry = {};
  dosName.copy(entry.name, 12);
  entry.attributes = attributes;
  entry.stamp = host::StampOfFileTime(written);
  entry.size = (attributes & attrDirectory) != 0 ? 0 : size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  return entry;
}

bool DotEntry(const std::string& path, const std::string& dots, DirectoryEntry& entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  entry = EntryOf(dots, attrDirectory, data.ftLastWriteTime, 0);
  return true;
}

// The entries of a Windows directory that the DOS view shows, one per DOS
// name: where a host directory under Wine holds names that differ only in
// case, the one a lookup finds (the upper-case name, else the first in
// byte order).
std::vector<Found> VisibleEntries(const std::string& directory, bool& found) {
  std::vector<Found> entries;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((directory + "*").c_str(), &data);
  found = search != INVALID_HANDLE_VALUE;
  if (!found) return entries;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (!host::IsDosName(name) && data.cAlternateFileName[0] != 0) name = data.cAlternateFileName;
    if (!host::IsDosName(name)) continue;
    std::string upper = host::UpperDos(name);
    entries.push_back(Found{upper, upper == name, data});
  } while (FindNextFileA(search, &data));
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) {
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    if (a.exact != b.exact) return a.exact;
    return std::string(a.data.cFileName) < std::string(b.data.cFileName);
  });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Found& a, const Found& b) { return a.dosName == b.dosName; }),
                entries.end());
  return entries;
}

}  // namespace

uint16_t ListEntries(const DosName& pattern, uint8_t mask, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  host::Resolved where = host::Resolve(std::string(pattern.Text(), pattern.Length()));
  if (where.error == dosPathNotFound) return dosPathNotFound;
  std::string directory = host::DirectoryOf(where);
  uint8_t attributes = 0;
  if (!host::Attributes(directory, attributes) || (attributes & attrDirectory) == 0) return dosPathNotFound;
  if (mask == attrVolumeLabel || where.lastName.empty()) return dosNoMoreFiles;  // the view has no labels
  std::string wanted = host::UpperDos(where.lastName);
  bool isRoot = directory.size() == 3;  // "C:\"
  DirectoryEntry dots;
  if ((mask & attrDirectory) != 0 && !isRoot) {
    if (host::FindsDotEntry(wanted, ".") && DotEntry(directory, ".", dots)) entries.push_back(dots);
    if (host::FindsDotEntry(wanted, "..") && DotEntry(directory + "..", "..", dots)) entries.push_back(dots);
  }
  if (wanted == "." || wanted == "..") return entries.empty() ? dosNoMoreFiles : dosOk;
  bool found = false;
  std::vector<Found> visible = VisibleEntries(directory, found);
  if (!found && GetLastError() == ERROR_PATH_NOT_FOUND) return dosPathNotFound;
  size_t firstFile = entries.size();
  for (const Found& each : visible) {
    uint8_t bits = static_cast<uint8_t>(each.data.dwFileAttributes & dosAttributeBits);
    if (!host::WildcardMatches(wanted, each.dosName) || !MaskAdmits(bits, mask)) continue;
    // Windows takes such a name for a device: it can be no file here.
    if (host::WindowsDeviceName(each.dosName)) continue;
    uint64_t size = static_cast<uint64_t>(each.data.nFileSizeHigh) << 32 | each.data.nFileSizeLow;
    DirectoryEntry entry = EntryOf(each.dosName, bits, each.data.ftLastWriteTime, size);
    if ((bits & attrDirectory) != 0) {
      entries.insert(entries.begin() + static_cast<long>(firstFile++), entry);
    } else {
      entries.push_back(entry);
    }
  }
  return entries.empty() ? dosNoMoreFiles : dosOk;
}

}  // namespace zel
