// The directory services of DOS programs on a POSIX host: renames, new and
// removed directories, attributes, directory listings for find-first, the
// drives and their free space. Changes obey the DOS view's rules: a
// directory whose owner may not write refuses new and removed entries, and
// only names DOS can hold are made.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/attribute_mask.h"
#include "platform/backend.h"
#include "platform/common/dos_devices.h"
#include "platform/common/dos_stamps.h"
#include "platform/common/dot_entries.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/posix/program_host.h"
#include "platform/program_services.h"

namespace zel {
namespace host {

bool SetHiddenSystem(const std::string& hostPath, uint8_t attributes) {
  unsigned bits = attributes & (attrHidden | attrSystem);
  if (bits == 0) {
    return removexattr(hostPath.c_str(), "user.DOSATTRIB") == 0 || errno == ENODATA || errno == ENOTSUP;
  }
  char value[8];
  snprintf(value, sizeof value, "0x%x", bits);
  return setxattr(hostPath.c_str(), "user.DOSATTRIB", value, strlen(value), 0) == 0;
}

uint32_t StampOfHostTime(time_t seconds) {
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) return seconds < 0 ? firstDosStamp : lastDosStamp;
  return DosStampOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec);
}

// True when the entry itself (a directory, say), links resolved, lies
// inside the drives: only there may a program change it.
bool ChangeableEntry(const std::string& hostPath) {
  char real[PATH_MAX];
  if (realpath(hostPath.empty() ? "/" : hostPath.c_str(), real) == nullptr) return false;
  std::string path = real;
  return WithinDrives(path == "/" ? std::string() : path);
}

}  // namespace host

namespace {

host::Resolved ResolveName(const DosName& name) {
  return host::Resolve(std::string(name.Text(), name.Length()));
}

// A device's name stands for the device in every directory, so no host
// entry of such a name is made, renamed, removed or looked at.
bool NamesDevice(const host::Resolved& where) {
  return host::DeviceNamed(where.lastName) != host::DosDevice::none;
}

uint8_t DriveOfName(const DosName& name) {
  DosName full = ExpandPath(name);
  return full.At(1);
}

// True when the directory is some drive's current directory.
bool IsCurrentDirectory(const std::string& hostPath) {
  struct stat target;
  if (stat(hostPath.c_str(), &target) != 0) return false;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    if (!host::DriveMapped(letter)) continue;
    DosName current;
    current.AppendByte(letter);
    current.Append(":");
    current.Append(DriveDirectory(letter));
    host::Resolved where = ResolveName(current);
    struct stat info;
    if (where.exists && stat(where.hostPath.c_str(), &info) == 0 && info.st_dev == target.st_dev &&
        info.st_ino == target.st_ino) {
      return true;
    }
  }
  return false;
}

DirectoryEntry EntryOf(const std::string& dosName, const struct stat& info, uint8_t attributes) {
  DirectoryEntry entry = {};
  size_t length = std::min<size_t>(dosName.size(), 12);
  memcpy(entry.name, dosName.data(), length);
  entry.name[length] = 0;
  entry.attributes = attributes;
  entry.stamp = host::StampOfHostTime(info.st_mtime);
  entry.size = S_ISDIR(info.st_mode) ? 0 : info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
  return entry;
}

// The host names of a directory that the DOS view shows, one per DOS name:
// the one a lookup of that name finds (the exact upper-case name first,
// else the first in byte order).
std::vector<std::pair<std::string, std::string>> VisibleNames(const std::string& hostDir) {
  std::vector<std::pair<std::string, std::string>> names;  // DOS name, host name
  DIR* dir = opendir(hostDir.empty() ? "/" : hostDir.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (host::IsDosName(name)) names.emplace_back(host::UpperDos(name), name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    bool aExact = a.first == a.second;
    bool bExact = b.first == b.second;
    if (aExact != bExact) return aExact;
    return a.second < b.second;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              names.end());
  return names;
}

}  // namespace

uint16_t RenameEntry(const DosName& from, const DosName& to) {
  if (DriveOfName(from) != DriveOfName(to)) return dosNotSameDevice;
  host::Resolved source = ResolveName(from);
  if (source.error != dosOk) return source.error;
  if (!source.exists || source.lastName.empty() || host::HasWildcards(source.lastName)) return dosFileNotFound;
  host::Resolved target = ResolveName(to);
  if (target.error != dosOk) return target.error == dosFileNotFound ? dosAccessDenied : target.error;
  if (NamesDevice(source) || NamesDevice(target)) return dosFileNotFound;  // as DOS: no file of that name
  if (target.lastName.empty() || host::HasWildcards(target.lastName) || !host::IsDosName(target.lastName)) {
    return dosAccessDenied;
  }
  // Renaming a file to its own name in another case is no change.
  bool same = target.exists && target.hostPath == source.hostPath;
  if (target.exists && !same) return dosAccessDenied;
  if (host::DirectoryRefusesChanges(source.hostDir) || host::DirectoryRefusesChanges(target.hostDir)) {
    return dosAccessDenied;
  }
  std::string newPath = target.hostDir + "/" + host::UpperDos(target.lastName);
  // The entry leaves a directory of the drives for another one of them.
  if (!host::ChangeableEntry(source.hostDir) || host::CheckWriteDestination(newPath) != dosOk) {
    return dosAccessDenied;
  }
  host::ForgetChangingListings();
  if (rename(source.hostPath.c_str(), newPath.c_str()) != 0) return host::DosErrorOf(errno);
  host::ClearExecuteBitsAt(newPath);  // no host program moved to where it could be started
  return dosOk;
}

uint16_t MakeDirectory(const DosName& name) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return where.error == dosFileNotFound ? dosAccessDenied : where.error;
  if (where.exists || where.lastName.empty() || !host::IsDosName(where.lastName) || NamesDevice(where)) {
    return dosAccessDenied;
  }
  if (host::DirectoryRefusesChanges(where.hostDir)) return dosAccessDenied;
  if (!host::ChangeableEntry(where.hostDir)) return dosAccessDenied;
  host::ForgetChangingListings();
  if (mkdir((where.hostDir + "/" + host::UpperDos(where.lastName)).c_str(), 0777) != 0) {
    return host::DosErrorOf(errno);
  }
  return dosOk;
}

uint16_t RemoveDirectory(const DosName& name) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return dosPathNotFound;
  uint8_t attributes = 0;
  if (!where.exists || where.lastName.empty() || NamesDevice(where) || !host::BasicAttributes(where, attributes) ||
      (attributes & attrDirectory) == 0) {
    return dosPathNotFound;
  }
  if (IsCurrentDirectory(where.hostPath)) return dosCurrentDirectory;
  if (host::DirectoryRefusesChanges(where.hostDir) || !host::ChangeableEntry(where.hostPath)) return dosAccessDenied;
  host::ForgetChangingListings();
  if (rmdir(where.hostPath.c_str()) != 0) return errno == ENOTEMPTY || errno == EEXIST ? dosAccessDenied
                                                                                          : host::DosErrorOf(errno);
  return dosOk;
}

uint16_t GetAttributes(const DosName& name, uint8_t& attributes) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return where.error;
  if (!where.exists || host::HasWildcards(where.lastName) || NamesDevice(where)) return dosFileNotFound;
  // Only directories and plain files are entries of the DOS view: a FIFO,
  // a socket or a host device is none, as find-first does not list them.
  struct stat info;
  if (!host::StatusOf(where, info) || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) return dosFileNotFound;
  if (!host::Attributes(where.hostPath, attributes)) return dosFileNotFound;
  return dosOk;
}

uint16_t SetAttributes(const DosName& name, uint8_t attributes) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return where.error;
  uint8_t current = 0;
  if (!where.exists || host::HasWildcards(where.lastName) || NamesDevice(where) ||
      !host::BasicAttributes(where, current)) {
    return dosFileNotFound;
  }
  bool directory = (current & attrDirectory) != 0;
  if ((attributes & attrVolumeLabel) != 0 || ((attributes & attrDirectory) != 0) != directory) return dosAccessDenied;
  if (directory && (attributes & attrReadOnly) != 0) return dosAccessDenied;
  struct stat info;
  if (!host::StatusOf(where, info)) return dosFileNotFound;
  // The attributes are kept on the entry links lead to: only one inside
  // the drives takes them.
  if (directory ? !host::ChangeableEntry(where.hostPath) : host::CheckWriteDestination(where.hostPath) != dosOk) {
    return dosAccessDenied;
  }
  if (!directory) {
    mode_t mode = info.st_mode & 07777;
    mode = (attributes & attrReadOnly) != 0 ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (chmod(where.hostPath.c_str(), mode) != 0) return host::DosErrorOf(errno);
  }
  if (!host::SetHiddenSystem(where.hostPath, attributes) && (attributes & (attrHidden | attrSystem)) != 0) {
    return dosAccessDenied;
  }
  host::ForgetChangingListings();
  return dosOk;
}

uint16_t ListEntries(const DosName& pattern, uint8_t mask, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  host::Resolved where = ResolveName(pattern);
  if (where.error == dosPathNotFound) return dosPathNotFound;
  if (mask == attrVolumeLabel || where.lastName.empty()) return dosNoMoreFiles;  // the host has no labels
  std::string wanted = host::UpperDos(where.lastName);
  std::string root = host::DriveRoot(DriveOfName(pattern));
  bool isRoot = where.hostDir == root;
  if ((mask & attrDirectory) != 0 && !isRoot) {
    struct stat info;
    if (host::FindsDotEntry(wanted, ".") && stat(where.hostDir.c_str(), &info) == 0) {
      entries.push_back(EntryOf(".", info, attrDirectory));
    }
    if (host::FindsDotEntry(wanted, "..") && stat((where.hostDir + "/..").c_str(), &info) == 0) {
      entries.push_back(EntryOf("..", info, attrDirectory));
    }
  }
  if (wanted == "." || wanted == "..") return entries.empty() ? dosNoMoreFiles : dosOk;
  // A host directory keeps no order of its own: directories come first,
  // then files, each by name, as DOSBox lists a mounted directory.
  size_t firstFile = entries.size();
  for (const auto& name : VisibleNames(where.hostDir)) {
    if (!host::WildcardMatches(wanted, name.first)) continue;
    std::string hostPath = where.hostDir + "/" + name.second;
    struct stat info;
    uint8_t attributes = 0;
    if (stat(hostPath.c_str(), &info) != 0 || !host::Attributes(hostPath, attributes)) continue;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
    if (!MaskAdmits(attributes, mask)) continue;
    DirectoryEntry entry = EntryOf(name.first, info, attributes);
    if (S_ISDIR(info.st_mode)) {
      entries.insert(entries.begin() + static_cast<long>(firstFile++), entry);
    } else {
      entries.push_back(entry);
    }
  }
  return entries.empty() ? dosNoMoreFiles : dosOk;
}

bool DriveExists(uint8_t letter) { return host::DriveMapped(letter); }

uint16_t DriveSpace(uint8_t letter, uint64_t& freeBytes, uint64_t& totalBytes) {
  if (!host::DriveMapped(letter)) return dosInvalidDrive;
  const std::string& root = host::DriveRoot(letter);
  struct statvfs info;
  if (statvfs(root.empty() ? "/" : root.c_str(), &info) != 0) return dosInvalidDrive;
  freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  totalBytes = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
  return dosOk;
}

}  // namespace zel
