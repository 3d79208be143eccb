// The directory services of DOS programs on Windows: renames, new and
// removed directories, attributes, the drives and their free space.
// Changes obey the DOS view's rules: only names DOS can hold are made, a
// name Windows takes for a device is never an entry, and only entries on
// the drives change (write_checks.cpp).
#include <windows.h>
// windows.h names its own RemoveDirectory; the DOS service keeps its name.
#undef RemoveDirectory

#include <string>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/program_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

host::Resolved ResolveName(const DosName& name) {
  return host::Resolve(std::string(name.Text(), name.Length()));
}

uint8_t DriveOfName(const DosName& name) { return ExpandPath(name).At(1); }

bool IsDirectory(const std::string& path) {
  uint8_t attributes = 0;
  return host::Attributes(path, attributes) && (attributes & attrDirectory) != 0;
}

// The volume and index of an entry, to tell one directory by two names.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE entry = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(entry, &identity) != 0;
  ::CloseHandle(entry);
  return known;
}

// True when the directory is some drive's current directory.
bool IsCurrentDirectory(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION target;
  if (!IdentityOf(path, target)) return false;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    if (!host::DriveExists(letter)) continue;
    std::string current = std::string(1, static_cast<char>(letter)) + ":" + host::DriveDirectoryOf(letter);
    BY_HANDLE_FILE_INFORMATION information;
    if (IdentityOf(current, information) && information.dwVolumeSerialNumber == target.dwVolumeSerialNumber &&
        information.nFileIndexHigh == target.nFileIndexHigh && information.nFileIndexLow == target.nFileIndexLow) {
      return true;
    }
  }
  return false;
}

}  // namespace

uint16_t RenameEntry(const DosName& from, const DosName& to) {
  if (DriveOfName(from) != DriveOfName(to)) return dosNotSameDevice;
  host::Resolved source = ResolveName(from);
  if (source.error != dosOk) return source.error;
  uint8_t attributes = 0;
  if (source.lastName.empty() || host::HasWildcards(source.lastName) || !host::Attributes(source.path, attributes)) {
    return dosFileNotFound;
  }
  host::Resolved target = ResolveName(to);
  if (target.error != dosOk) return target.error == dosFileNotFound ? dosAccessDenied : target.error;
  // As DOS has it, no file has a device's name.
  if (host::WindowsDeviceName(source.lastName) || host::WindowsDeviceName(target.lastName)) return dosFileNotFound;
  if (target.lastName.empty() || host::HasWildcards(target.lastName) || !host::IsDosName(target.lastName)) {
    return dosAccessDenied;
  }
  // Renaming an entry to its own name is no change; any other entry in the
  // way refuses the rename.
  uint8_t existing = 0;
  if (target.path == source.path) return dosOk;
  if (host::Attributes(target.path, existing)) return dosAccessDenied;
  if (!IsDirectory(host::DirectoryOf(target))) return dosPathNotFound;
  // The entry leaves a directory of the drives for another one of them.
  if (!host::EntryOnADrive(host::DirectoryOf(source)) || !host::EntryOnADrive(host::DirectoryOf(target))) {
    return dosAccessDenied;
  }
  if (!MoveFileExA(source.path.c_str(), target.path.c_str(), 0)) {
    DWORD error = GetLastError();
    return error == ERROR_NOT_SAME_DEVICE ? dosNotSameDevice : host::DosErrorOf(error);
  }
  return dosOk;
}

uint16_t MakeDirectory(const DosName& name) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return where.error == dosFileNotFound ? dosAccessDenied : where.error;
  uint8_t attributes = 0;
  if (where.lastName.empty() || !host::IsDosName(where.lastName) || host::WindowsDeviceName(where.lastName) ||
      host::Attributes(where.path, attributes)) {
    return dosAccessDenied;
  }
  std::string parent = host::DirectoryOf(where);
  if (!IsDirectory(parent)) return dosPathNotFound;
  if (!host::EntryOnADrive(parent)) return dosAccessDenied;
  if (!CreateDirectoryA(where.path.c_str(), nullptr)) {
    DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS ? dosAccessDenied : host::DosErrorOf(error);
  }
  return dosOk;
}

uint16_t RemoveDirectory(const DosName& name) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk || where.lastName.empty() || host::HasWildcards(where.lastName) ||
      host::WindowsDeviceName(where.lastName) || !IsDirectory(where.path)) {
    return dosPathNotFound;
  }
  if (IsCurrentDirectory(where.path)) return dosCurrentDirectory;
  if (!host::EntryOnADrive(where.path)) return dosAccessDenied;
  if (!RemoveDirectoryA(where.path.c_str())) {
    DWORD error = GetLastError();
    return error == ERROR_DIR_NOT_EMPTY ? dosAccessDenied : host::DosErrorOf(error);
  }
  return dosOk;
}

uint16_t GetAttributes(const DosName& name, uint8_t& attributes) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return where.error;
  if (host::HasWildcards(where.lastName) || host::WindowsDeviceName(where.lastName) ||
      !host::Attributes(where.path, attributes)) {
    return dosFileNotFound;
  }
  return dosOk;
}

uint16_t SetAttributes(const DosName& name, uint8_t attributes) {
  host::Resolved where = ResolveName(name);
  if (where.error != dosOk) return where.error;
  uint8_t current = 0;
  if (where.lastName.empty() || host::HasWildcards(where.lastName) || host::WindowsDeviceName(where.lastName) ||
      !host::Attributes(where.path, current)) {
    return dosFileNotFound;
  }
  bool directory = (current & attrDirectory) != 0;
  if ((attributes & attrVolumeLabel) != 0 || ((attributes & attrDirectory) != 0) != directory) return dosAccessDenied;
  if (directory && (attributes & attrReadOnly) != 0) return dosAccessDenied;
  // The attributes are kept on the entry links lead to: only one on the
  // drives takes them.
  if (!host::EntryOnADrive(where.path)) return dosAccessDenied;
  DWORD bits = attributes & (attrReadOnly | attrHidden | attrSystem | attrArchive);
  if (!SetFileAttributesA(where.path.c_str(), bits == 0 ? FILE_ATTRIBUTE_NORMAL : bits)) {
    return host::DosErrorOf(GetLastError());
  }
  return dosOk;
}

bool DriveExists(uint8_t letter) { return host::DriveExists(letter); }

uint16_t DriveSpace(uint8_t letter, uint64_t& freeBytes, uint64_t& totalBytes) {
  if (!host::DriveExists(letter)) return dosInvalidDrive;
  char root[4] = {static_cast<char>(letter), ':', '\\', 0};
  ULARGE_INTEGER available;
  ULARGE_INTEGER total;
  if (!GetDiskFreeSpaceExA(root, &available, &total, nullptr)) return dosInvalidDrive;
  freeBytes = available.QuadPart;
  totalBytes = total.QuadPart;
  return dosOk;
}

}  // namespace zel
