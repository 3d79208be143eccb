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

// The DOS names in host directories, as read for case-insensitive
// lookups. A listing is used again only while the directory's status
// (device, inode, size, modification and change times) is what it was just
// before the listing was read: adding, removing or renaming an entry gives
// the directory new times. A time that the host stamps after the listing
// was read is always a new time when the directory's times were already
// two seconds old at the reading (the coarsest time stamps kept are of two
// seconds), so such a stable listing stays valid whoever changes the
// directory. A listing of a directory changed more recently could meet a
// change stamped with the same time; it is forgotten whenever the driver
// creates or erases a file or runs a program, so that no change made by the
// run itself can be missed, whatever the resolution of the host's clock.
struct Listing {
  std::string hostDir;
  struct stat status;
  bool stable;
  std::vector<std::string> dosNames;
};
constexpr size_t maxListings = 8;
constexpr time_t stableAge = 2;  // seconds
std::vector<Listing> listings;
size_t nextListing = 0;  // the slot to reuse when all are taken

bool OlderThan(const timespec& stamp, const timespec& limit) {
  return stamp.tv_sec < limit.tv_sec || (stamp.tv_sec == limit.tv_sec && stamp.tv_nsec < limit.tv_nsec);
}

bool SameStatus(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A directory's status as taken for its listing, with the clock read just
// before it: a change after the status was taken is stamped no earlier.
struct DirectoryStatus {
  timespec clock;
  struct stat status;
};

bool TakeDirectoryStatus(const std::string& hostDir, DirectoryStatus& taken) {
  taken.clock = timespec{};
  clock_gettime(CLOCK_REALTIME_COARSE, &taken.clock);
  return stat(hostDir.empty() ? "/" : hostDir.c_str(), &taken.status) == 0;
}

// The DOS names in a directory, from a listing still valid or read anew;
// null when the directory cannot be read. `given`: the directory's status
// when the caller has just taken it.
const std::vector<std::string>* DosNamesIn(const std::string& hostDir, const DirectoryStatus* given = nullptr) {
  const char* path = hostDir.empty() ? "/" : hostDir.c_str();
  DirectoryStatus taken;
  if (given != nullptr) {
    taken = *given;
  } else if (!TakeDirectoryStatus(hostDir, taken)) {
    return nullptr;
  }
  const timespec& now = taken.clock;
  const struct stat& status = taken.status;
  for (Listing& listing : listings) {
    if (listing.hostDir == hostDir && SameStatus(listing.status, status)) return &listing.dosNames;
  }
  DIR* dir = opendir(path);
  if (dir == nullptr) return nullptr;
  timespec limit{now.tv_sec - stableAge, now.tv_nsec};
  Listing fresh{hostDir, status, OlderThan(status.st_mtim, limit) && OlderThan(status.st_ctim, limit), {}};
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (IsDosName(name)) fresh.dosNames.push_back(name);
  }
  closedir(dir);
  for (Listing& listing : listings) {
    if (listing.hostDir == hostDir) {
      listing = fresh;
      return &listing.dosNames;
    }
  }
  if (listings.size() < maxListings) {
    listings.push_back(fresh);
    return &listings.back().dosNames;
  }
  Listing& reused = listings[nextListing];
  nextListing = (nextListing + 1) % maxListings;
  reused = fresh;
  return &reused.dosNames;
}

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
  const std::vector<std::string>* names = DosNamesIn(hostDir, dirStatus);
  if (names == nullptr) return false;
  std::string want = UpperDos(component);
  bool found = false;
  for (const std::string& name : *names) {
    if (!UpperDosEquals(name.data(), name.size(), want)) continue;
    if (!found || name < hostName) hostName = name;  // byte order, never directory order
    found = true;
  }
  return found;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.empty() ? "/" : hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The host directory that the components before the last one name when
// each is taken by its exact name.
std::string ExactHostPath(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) path = JoinHost(path, parts[i]);
  return path;
}

// The common case in one system call: every component stands under its
// exact name. When the host finds the whole path, each directory on the way
// exists under its exact name and is a directory (the host went through
// it), which is what the walk below would find one component at a time.
// False when the walk is needed; `exactMissing` then says that the exact
// path was looked up and is not there, and `dirFound` that the directory
// before the last component was found under its exact names, a directory
// that is no link (the walk would find the same), with its status.
bool ResolveExactly(const std::string& root, const std::vector<std::string>& parts, Resolved& result,
                    bool& exactMissing, bool& dirFound, DirectoryStatus& dirStatus) {
  for (const std::string& part : parts) {
    if (&part != &parts.back() && !IsDosName(part)) return false;
  }
  std::string dir = ExactHostPath(root, parts);
  const std::string& last = parts.back();
  if (last.empty()) {  // the path names a directory itself
    if (!IsDirectory(dir)) return false;
    result.hostDir = dir;
    result.exists = true;
    result.hostPath = dir.empty() ? "/" : dir;
    return true;
  }
  if (!IsDosName(last)) return false;
  std::string path = JoinHost(dir, last);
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

void ForgetChangingListings() {
  std::vector<Listing> kept;
  for (Listing& listing : listings) {
    if (listing.stable) kept.push_back(listing);
  }
  listings.swap(kept);
  nextListing = 0;
}

void ForgetListings() {
  listings.clear();
  nextListing = 0;
}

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
  std::vector<std::string> parts = PathComponents(full);
  for (std::string& part : parts) part = ShortenedDosName(part);
  bool exactMissing = false;
  bool dirFound = false;
  DirectoryStatus dirStatus;
  if (ResolveExactly(hostDir, parts, result, exactMissing, dirFound, dirStatus)) return result;
  if (dirFound) {
    // Only the last component is missing under its exact name.
    result.hostDir = ExactHostPath(hostDir, parts);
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
  bool tryExact = !(exactMissing && hostDir == ExactHostPath(DriveRoot(static_cast<uint8_t>(full[0])), parts));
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
