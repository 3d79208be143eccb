// From DOS names to host entries: case-insensitive lookup, attributes and
// error codes.
#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>

#include <string>

#include "common/lead_byte.h"
#include "platform/dos_services.h"
#include "platform/posix/directory_listings.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

std::string JoinHost(const std::string& dir, const std::string& name) {
  return (dir.empty() ? std::string() : dir) + "/" + name;
}

// The attributes that the host mode gives: directory, read-only, archive.
uint8_t ModeAttributes(mode_t mode) {
  if (S_ISDIR(mode)) return attrDirectory;
  return static_cast<uint8_t>((mode & S_IWUSR) == 0 ? attrArchive | attrReadOnly : attrArchive);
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

}  // namespace

namespace {

// LookUp, also giving the entry's status when the exact name's lstat found
// an entry that is no link (`known`), which spares its caller a stat.
// `tryExact` false: the exact name is known to be missing already.
bool LookUpEntry(const std::string& hostDir, const std::string& component, std::string& hostName,
                 bool& known, struct stat& info, bool tryExact = true,
                 const DirectoryStatus* dirStatus = nullptr) {
  known = false;
  if (tryExact && lstat(JoinHost(hostDir, component).c_str(), &info) == 0) {
    hostName = component;
    known = !S_ISLNK(info.st_mode);
    return true;
  }
  DirectoryStatus taken;
  if (dirStatus != nullptr) {
    taken = *dirStatus;
  } else if (!TakeDirectoryStatus(hostDir, taken)) {
    return false;
  }
  return OtherSpelling(hostDir, taken, component, hostName);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.empty() ? "/" : hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The components of a full DOS path, each as DOS shortens it, and the host
// directory that the ones before the last name when each is taken by its
// exact name. Text alone decides them, so the directory parts of the last
// few paths are kept for the run: most lookups are in a handful of
// directories.
struct PathPieces {
  std::vector<std::string> parts;
  std::string exactDir;
  bool dirPartsDos;  // every component before the last is a DOS name
};

struct DirectoryPieces {
  std::string key;  // the drive's root and the path up to its last backslash
  std::vector<std::string> parts;
  std::string exactDir;
  bool dirPartsDos;
};
constexpr size_t keptDirectoryPieces = 8;
std::vector<DirectoryPieces> directoryPieces;
size_t nextDirectoryPieces = 0;

const DirectoryPieces& PiecesOfDirectory(const std::string& root, const std::string& full, size_t lastSeparator) {
  std::string key = root + '\0' + full.substr(0, lastSeparator);
  for (const DirectoryPieces& known : directoryPieces) {
    if (known.key == key) return known;
  }
  DirectoryPieces made{key, {}, root, true};
  if (lastSeparator > 2) {
    made.parts = PathComponents(full.substr(0, lastSeparator));
    for (std::string& part : made.parts) {
      part = ShortenedDosName(part);
      made.dirPartsDos = made.dirPartsDos && IsDosName(part);
      made.exactDir = JoinHost(made.exactDir, part);
    }
  }
  if (directoryPieces.size() < keptDirectoryPieces) {
    directoryPieces.push_back(made);
    return directoryPieces.back();
  }
  DirectoryPieces& slot = directoryPieces[nextDirectoryPieces];
  nextDirectoryPieces = (nextDirectoryPieces + 1) % keptDirectoryPieces;
  slot = made;
  return slot;
}

// As PathComponents and ShortenedDosName would split and shorten it.
PathPieces PiecesOf(const std::string& root, const std::string& full) {
  size_t lastSeparator = 2;
  for (size_t i = 3; i < full.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(full[i]);
    if (IsLeadByte(byte) && i + 1 < full.size()) {
      ++i;
    } else if (byte == '\\') {
      lastSeparator = i;
    }
  }
  const DirectoryPieces& dir = PiecesOfDirectory(root, full, lastSeparator);
  PathPieces pieces{dir.parts, dir.exactDir, dir.dirPartsDos};
  std::string last = full.substr(lastSeparator + 1);
  if (last.size() >= 2 && last.find('.') == last.size() - 1) last.pop_back();  // "PROG." is PROG
  pieces.parts.push_back(ShortenedDosName(last));
  return pieces;
}

// The common case in one system call: every component stands under its
// exact name. When the host finds the whole path, each directory on the way
// exists under its exact name and is a directory (the host went through
// it), which is what the walk below would find one component at a time.
// False when the walk is needed; `exactMissing` then says that the exact
// path was looked up and is not there, and `dirFound` that the directory
// before the last component was found under its exact names, a directory
// that is no link (the walk would find the same), with its status.
bool ResolveExactly(const PathPieces& pieces, Resolved& result, bool& exactMissing, bool& dirFound,
                    DirectoryStatus& dirStatus) {
  if (!pieces.dirPartsDos) return false;
  const std::string& dir = pieces.exactDir;
  const std::string& last = pieces.parts.back();
  if (last.empty()) {  // the path names a directory itself
    if (!IsDirectory(dir)) return false;
    result.hostDir = dir;
    result.exists = true;
    result.hostPath = dir.empty() ? "/" : dir;
    return true;
  }
  if (!IsDosName(last)) return false;
  std::string path = JoinHost(dir, last);
  // A directory whose names are kept true answers for a name missing in
  // every spelling: no lookup of the name itself.
  if (KnownMissing(dir, UpperDos(last), dirStatus)) {
    result.hostDir = dir;
    result.lastName = last;
    result.hostPath = path;
    return true;
  }
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    exactMissing = true;
    dirStatus.clock = timespec{};
    clock_gettime(CLOCK_REALTIME_COARSE, &dirStatus.clock);
    dirFound = lstat(dir.empty() ? "/" : dir.c_str(), &dirStatus.status) == 0 &&
               S_ISDIR(dirStatus.status.st_mode);
    return false;
  }
  result.hostDir = dir;
  result.lastName = last;
  result.exists = true;
  result.hostPath = path;
  result.statusKnown = !S_ISLNK(info.st_mode);
  result.status = info;
  return true;
}

}  // namespace

bool LookUp(const std::string& hostDir, const std::string& component, std::string& hostName) {
  bool known = false;
  struct stat info;
  return LookUpEntry(hostDir, component, hostName, known, info);
}

bool StatusOf(const Resolved& where, struct stat& status) {
  if (where.statusKnown) {
    status = where.status;
    return true;
  }
  return stat(where.hostPath.empty() ? "/" : where.hostPath.c_str(), &status) == 0;
}

bool BasicAttributes(const Resolved& where, uint8_t& attributes) {
  struct stat status;
  if (!StatusOf(where, status)) return false;
  attributes = ModeAttributes(status.st_mode);
  return true;
}

bool Attributes(const std::string& hostPath, uint8_t& attributes) {
  struct stat info;
  if (stat(hostPath.empty() ? "/" : hostPath.c_str(), &info) != 0) return false;
  attributes = static_cast<uint8_t>(ModeAttributes(info.st_mode) | ExtendedAttributes(hostPath));
  return true;
}

bool DirectoryRefusesChanges(const std::string& hostDir) {
  struct stat info;
  if (stat(hostDir.empty() ? "/" : hostDir.c_str(), &info) != 0) return false;
  return (info.st_mode & S_IWUSR) == 0;
}

Resolved Resolve(const std::string& dosName) {
  Resolved result{dosOk, false, std::string(), std::string(), std::string()};
  DosName expanded;
  // A longer path is never cut into another one: DOS cannot find it.
  bool withinLimits = ExpandPathWithinLimits(DosName(dosName.c_str()), expanded);
  std::string full(expanded.Text(), expanded.Length());
  if (!withinLimits || full.size() < 3 || !DriveMapped(static_cast<uint8_t>(full[0]))) {
    result.error = dosPathNotFound;
    return result;
  }
  std::string hostDir = DriveRoot(static_cast<uint8_t>(full[0]));
  PathPieces pieces = PiecesOf(hostDir, full);
  const std::vector<std::string>& parts = pieces.parts;
  bool exactMissing = false;
  bool dirFound = false;
  DirectoryStatus dirStatus;
  if (ResolveExactly(pieces, result, exactMissing, dirFound, dirStatus)) return result;
  if (dirFound) {
    // Only the last component is missing under its exact name.
    result.hostDir = pieces.exactDir;
    result.lastName = parts.back();
    std::string hostName;
    if (LookUpEntry(result.hostDir, parts.back(), hostName, result.statusKnown, result.status, false, &dirStatus)) {
      result.exists = true;
      result.hostPath = JoinHost(result.hostDir, hostName);
    } else {
      result.hostPath = JoinHost(result.hostDir, parts.back());
    }
    return result;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string hostName;
    bool known = false;
    struct stat info;
    if (!IsDosName(parts[i]) || !LookUpEntry(hostDir, parts[i], hostName, known, info) ||
        !(known ? S_ISDIR(info.st_mode) : IsDirectory(JoinHost(hostDir, hostName)))) {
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
  // When every directory on the way was found under its exact name, the
  // exact name of the last component is known to be missing.
  bool tryExact = !(exactMissing && hostDir == pieces.exactDir);
  if (IsDosName(last) && LookUpEntry(hostDir, last, hostName, result.statusKnown, result.status, tryExact)) {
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
