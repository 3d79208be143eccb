// From DOS names to host entries: case-insensitive lookup, attributes and
// error codes.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "common/lead_byte.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

std::string JoinHost(const std::string& dir, const std::string& name) {
  return (dir.empty() ? std::string() : dir) + "/" + name;
}

// The hidden and system bits from the "user.DOSATTRIB" attribute that Wine
// and DOS emulators on Linux keep: hexadecimal text such as "0x2".
uint8_t ExtendedAttributes(const std::string& hostPath) {
  char value[32];
  ssize_t n = getxattr(hostPath.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (n <= 0) return 0;
  if (value[n - 1] == 0) --n;  // a stored terminating zero
  if (n < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return 0;
  unsigned bits = 0;
  for (ssize_t i = 2; i < n; ++i) {
    char c = value[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return 0;  // not of the known form: no attributes
    if (i > 9) return 0;
    bits = bits * 16 + digit;
  }
  return static_cast<uint8_t>(bits & (attrHidden | attrSystem));
}

// The components of a full DOS path after "X:\", split at backslashes that
// are not the second byte of a double-byte character.
std::vector<std::string> Components(const std::string& full) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 3; i < full.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(full[i]);
    if (byte == '\\') {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part += full[i];
    if (IsLeadByte(byte) && i + 1 < full.size()) part += full[++i];
  }
  parts.push_back(part);  // empty when the path ends with a backslash
  // DOS reads "PROG." as PROG with an empty extension: the name PROG.
  for (std::string& each : parts) {
    if (each.size() >= 2 && each.find('.') == each.size() - 1) each.pop_back();
  }
  return parts;
}

}  // namespace

bool LookUp(const std::string& hostDir, const std::string& component, std::string& hostName) {
  struct stat info;
  if (lstat(JoinHost(hostDir, component).c_str(), &info) == 0) {
    hostName = component;
    return true;
  }
  DIR* dir = opendir(hostDir.empty() ? "/" : hostDir.c_str());
  if (dir == nullptr) return false;
  std::string want = UpperDos(component);
  bool found = false;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (!IsDosName(name) || UpperDos(name) != want) continue;
    if (!found || name < hostName) hostName = name;  // byte order, never directory order
    found = true;
  }
  closedir(dir);
  return found;
}

bool Attributes(const std::string& hostPath, uint8_t& attributes) {
  struct stat info;
  if (stat(hostPath.empty() ? "/" : hostPath.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    attributes = attrDirectory;
  } else {
    attributes = attrArchive;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= attrReadOnly;
  }
  attributes |= ExtendedAttributes(hostPath);
  return true;
}

bool DirectoryRefusesChanges(const std::string& hostDir) {
  struct stat info;
  if (stat(hostDir.empty() ? "/" : hostDir.c_str(), &info) != 0) return false;
  return (info.st_mode & S_IWUSR) == 0;
}

Resolved Resolve(const std::string& dosName) {
  Resolved result{dosOk, false, std::string(), std::string(), std::string()};
  DosName expanded = ExpandPath(DosName(dosName.c_str()));
  std::string full(expanded.Text(), expanded.Length());
  if (full.size() < 3 || !DriveMapped(static_cast<uint8_t>(full[0]))) {
    result.error = dosPathNotFound;
    return result;
  }
  std::string hostDir = DriveRoot(static_cast<uint8_t>(full[0]));
  std::vector<std::string> parts = Components(full);
  for (std::string& part : parts) part = ShortenedDosName(part);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string hostName;
    uint8_t attributes = 0;
    if (!IsDosName(parts[i]) || !LookUp(hostDir, parts[i], hostName) ||
        !Attributes(JoinHost(hostDir, hostName), attributes) || (attributes & attrDirectory) == 0) {
      result.error = dosPathNotFound;
      return result;
    }
    hostDir = JoinHost(hostDir, hostName);
  }
  result.hostDir = hostDir;
  const std::string& last = parts.back();
  if (last.empty()) {  // the path names a directory itself: "C:\" or "C:\WORK\"
    result.exists = true;
    result.hostPath = hostDir.empty() ? "/" : hostDir;
    return result;
  }
  result.lastName = last;
  std::string hostName;
  if (IsDosName(last) && LookUp(hostDir, last, hostName)) {
    result.exists = true;
    result.hostPath = JoinHost(hostDir, hostName);
  } else {
    result.hostPath = JoinHost(hostDir, last);
    if (!IsDosName(last) && !HasWildcards(last)) result.error = dosFileNotFound;
  }
  return result;
}

uint16_t DosErrorOf(int error) {
  switch (error) {
    case 0: return dosOk;
    case ENOENT: return dosFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return dosPathNotFound;
    case EMFILE: case ENFILE: return dosTooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: case ETXTBSY: return dosAccessDenied;
    case EBADF: return dosInvalidHandle;
    case ENOMEM: case E2BIG: return dosNotEnoughMemory;
    case ENOEXEC: return dosBadFormat;
    case ENOSPC: case EDQUOT: return dosDiskFull;
    default: return dosGeneralFailure;
  }
}

}  // namespace host
}  // namespace zel
