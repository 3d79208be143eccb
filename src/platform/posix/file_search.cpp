// Find-first with an attribute mask and erasing a file.
#include <dirent.h>
#include <errno.h>
#include <unistd.h>

#include <string>

#include "platform/attribute_mask.h"
#include "platform/common/dos_devices.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {

uint16_t lastDosError = 0;

namespace {

uint16_t FindEntry(const std::string& name, uint8_t mask) {
  host::Resolved where = host::Resolve(name);
  // The mask of the volume label alone asks for the label only, and the
  // host has none.
  if (mask == attrVolumeLabel) return where.error == dosPathNotFound ? dosPathNotFound : dosNoMoreFiles;
  if (where.error == dosPathNotFound) return dosPathNotFound;
  if (where.lastName.empty()) return dosNoMoreFiles;  // "C:\WORK\" names no entry
  if (!host::HasWildcards(where.lastName)) {
    // A device's name is found in every directory, as DOS finds it.
    if (host::DeviceNamed(where.lastName) != host::DosDevice::none) return dosOk;
    uint8_t attributes = 0;
    // A mask that admits hidden and system entries needs no more than the
    // directory bit.
    bool admitsHiddenSystem = (mask & (attrHidden | attrSystem)) == (attrHidden | attrSystem);
    if (!where.exists) return dosNoMoreFiles;
    if (admitsHiddenSystem ? !host::BasicAttributes(where, attributes)
                           : !host::Attributes(where.hostPath, attributes)) {
      return dosNoMoreFiles;
    }
    return MaskAdmits(attributes, mask) ? dosOk : dosNoMoreFiles;
  }
  DIR* dir = opendir(where.hostDir.empty() ? "/" : where.hostDir.c_str());
  if (dir == nullptr) return dosPathNotFound;
  uint16_t result = dosNoMoreFiles;
  while (struct dirent* entry = readdir(dir)) {
    std::string entryName = entry->d_name;
    uint8_t attributes = 0;
    if (!host::IsDosName(entryName) || !host::WildcardMatches(where.lastName, entryName)) continue;
    if (host::Attributes(where.hostDir + "/" + entryName, attributes) && MaskAdmits(attributes, mask)) {
      result = dosOk;
      break;
    }
  }
  closedir(dir);
  return result;
}

}  // namespace

void FindFirstFile(const DosName& name, uint8_t attributes) {
  lastDosError = FindEntry(std::string(name.Text(), name.Length()), attributes);
}

uint16_t EraseFile(const DosName& name) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (host::HasWildcards(where.lastName)) return dosFileNotFound;
  // A device is no file to erase, whatever host file has its name.
  if (host::DeviceNamed(where.lastName) != host::DosDevice::none) return dosAccessDenied;
  if (!where.exists) return dosFileNotFound;
  uint8_t attributes = 0;
  if (!host::BasicAttributes(where, attributes)) return dosFileNotFound;
  // A read-only file refuses to go, also for a host user (root) who could
  // remove it.
  if ((attributes & (attrDirectory | attrReadOnly)) != 0) return dosAccessDenied;
  if (host::DirectoryRefusesChanges(where.hostDir)) return dosAccessDenied;
  uint16_t refused = host::CheckErasable(where);
  if (refused != dosOk) return refused;
  host::ForgetChangingListings();
  if (unlink(where.hostPath.c_str()) != 0) return host::DosErrorOf(errno);
  return dosOk;
}

}  // namespace zel
