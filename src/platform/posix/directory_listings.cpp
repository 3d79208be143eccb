// Kept directory listings and what keeps them true.
//
// Watched listings (Linux): the directory is watched with inotify before it
// is read, so every entry created, removed or renamed from then on, by any
// process, leaves a notification in the queue by the time the call that
// made the change returns. Before each use the queue is read and the names
// are updated; a notification repeated by the reading changes nothing. A
// full queue (overflow) forgets every watched listing. The path is checked
// to lead to the same directory (device and inode) at every use, as a
// directory can be renamed away with another put in its place. Only local
// filesystems are watched: a network filesystem does not notify the changes
// that other machines make.
//
// A directory is watched once reading it again for every lookup has cost
// about what a watch costs, at once when it is large (see Readings below).
// Until then, and where it cannot be watched, it is read for every lookup,
// unless its times were two seconds old at the reading: that listing is
// kept while the directory's status stays the same, by the rule below.
//
// Hosts without notifications: a listing is used again only while the
// directory's status (device, inode, size, modification and change times)
// is what it was just before the listing was read: adding, removing or
// renaming an entry gives the directory new times. A time that the host
// stamps after the listing was read is always a new time when the
// directory's times were already two seconds old at the reading (the
// coarsest time stamps kept are of two seconds), so such a stable listing
// stays valid whoever changes the directory. A listing of a directory
// changed more recently could meet a change stamped with the same time; it
// is forgotten whenever the driver creates or erases a file or runs a
// program, so that no change made by the run itself can be missed, whatever
// the resolution of the host's clock.
#include "platform/posix/directory_listings.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#if defined(__linux__)
#include <sys/syscall.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include "common/lead_byte.h"
#include "platform/common/dos_names.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

struct Listing {
  std::string hostDir;
  struct stat status = {};  // the directory's, as taken for the reading
  bool stable = false;      // unwatched: times two seconds old at the reading
  int watch = -1;           // the inotify watch, or -1
  // The host finds every spelling itself. `checkFolding`: the directory
  // (open as `fd`) has the case-folding flag, looked at again whenever an
  // entry appears (it can change only while the directory is empty).
  bool caseInsensitive = false;
  bool checkFolding = false;
  int fd = -1;  // the directory, for checkFolding and for probes
  // A large directory is not read: the spellings of a missing name are
  // tried one by one (relative to `fd`), and the names proven missing are
  // kept, upper-cased, until an entry of that spelling appears.
  bool partial = false;
  NameTable absent;
  NameTable names;
};
// A directory this large (its size as the host gives it: some 5,000 entries
// on ext4) costs more to read than trying the spellings of a few names.
constexpr off_t largeDirectory = 128 * 1024;
constexpr unsigned mostLettersTried = 8;  // 256 spellings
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

bool SameDirectory(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// --- notifications ------------------------------------------------------

#if defined(__linux__)

int notifyFd = -2;  // -2: not opened yet; -1: none to be had

constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                               IN_MOVE_SELF | IN_ONLYDIR;

bool CaseFolding(int fd) {
  int flags = 0;
  return ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

// Filesystems on this machine's own disks or memory, whose every change
// passes through this kernel; `caseInsensitive` for the FAT family.
bool LocalFilesystem(int fd, bool& caseInsensitive) {
  struct statfs info;
  caseInsensitive = false;
  if (fstatfs(fd, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
      caseInsensitive = true;
      return true;
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

int NotifyFd() {
  if (notifyFd == -2) {
    notifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifyFd < 0) notifyFd = -1;
  }
  return notifyFd;
}

// Watches the directory open as `fd` (the very directory that is read,
// whatever its path leads to by now); -1 when it cannot be watched.
int Watch(int fd) {
  if (NotifyFd() < 0) return -1;
  char path[32];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return inotify_add_watch(notifyFd, path, watchMask);
}

#endif

bool WatchInUse(int watch, const Listing* besides) {
  for (const Listing& listing : listings) {
    if (&listing != besides && listing.watch == watch) return true;
  }
  return false;
}

void Release(Listing& listing, bool watchGone) {
#if defined(__linux__)
  if (listing.watch >= 0 && !watchGone && !WatchInUse(listing.watch, &listing)) {
    inotify_rm_watch(notifyFd, listing.watch);
  }
#else
  (void)watchGone;
#endif
  if (listing.fd >= 0) close(listing.fd);
  listing.watch = -1;
  listing.fd = -1;
}

// Forgets the listings for which `drop` holds.
template <typename Drop>
void ForgetWhere(Drop drop) {
  std::vector<Listing> kept, dropped;
  for (Listing& listing : listings) (drop(listing) ? dropped : kept).push_back(std::move(listing));
  listings.swap(kept);
  nextListing = 0;
  for (Listing& listing : dropped) Release(listing, false);
}

#if defined(__linux__)

void ForgetWatch(int watch, bool watchGone) {
  if (!watchGone) inotify_rm_watch(notifyFd, watch);
  std::vector<Listing> kept, dropped;
  for (Listing& listing : listings) (listing.watch == watch ? dropped : kept).push_back(std::move(listing));
  listings.swap(kept);
  nextListing = 0;
  for (Listing& listing : dropped) Release(listing, true);
}

void Apply(const inotify_event& event) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) {
    ForgetWhere([](const Listing& listing) { return listing.watch >= 0; });
    return;
  }
  if ((event.mask & (IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
    ForgetWatch(event.wd, (event.mask & IN_IGNORED) != 0);
    return;
  }
  size_t length = event.len == 0 ? 0 : strnlen(event.name, event.len);
  bool appeared = (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0;
  bool foldingChanged = false;
  for (Listing& listing : listings) {
    if (listing.watch != event.wd) continue;
    if (appeared) {
      listing.names.Add(event.name, length);
      if (listing.partial && length <= NameTable::longestName) {
        std::string upper = UpperDos(std::string(event.name, length));
        listing.absent.Remove(upper.data(), upper.size());
      }
      if (listing.checkFolding && !CaseFolding(listing.fd)) foldingChanged = true;
    } else if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
      listing.names.Remove(event.name, length);
    }
  }
  if (foldingChanged) ForgetWatch(event.wd, false);
}

// Brings every watched listing up to date with the changes notified so far.
void ReadNotifications() {
  if (notifyFd < 0) return;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t count = read(notifyFd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count < 0 && errno != EAGAIN) {
        // The queue cannot be read: no listing can be kept by it.
        ForgetWhere([](const Listing& listing) { return listing.watch >= 0; });
        close(notifyFd);
        notifyFd = -1;
      }
      return;
    }
    for (char* at = buffer; at < buffer + count;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
      Apply(*event);
      at += sizeof(inotify_event) + event->len;
    }
  }
}

#else

void ReadNotifications() {}

#endif

// The names in the directory open as `fd`, which is closed.
bool ReadNames(int fd, NameTable& names) {
#if defined(__linux__)
  // The entries straight from the host, a block at a time: the C
  // library's reading costs a few more system calls a directory.
  alignas(8) char block[32768];
  for (;;) {
    long count = syscall(SYS_getdents64, fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      close(fd);
      return count == 0;
    }
    for (long at = 0; at < count;) {
      const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(block + at);
      size_t length = strlen(entry->d_name);
      if (length <= NameTable::longestName) names.Add(entry->d_name, length);
      at += entry->d_reclen;
    }
  }
#else
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  while (struct dirent* entry = readdir(dir)) {
    size_t length = strlen(entry->d_name);
    if (length <= NameTable::longestName) names.Add(entry->d_name, length);
  }
  closedir(dir);
  return true;
#endif
}

// Reads a directory into `fresh`: its status, a watch when one is wanted
// and can be had, and its names unless the host matches them without
// regard to case. A `partial` listing reads no names and needs the watch.
bool ReadListing(const std::string& hostDir, const DirectoryStatus& taken, bool partial, bool watchWanted,
                 Listing& fresh) {
  int fd = open(hostDir.empty() ? "/" : hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  fresh.hostDir = hostDir;
  // The status taken before the reading, unless the path leads elsewhere now.
  fresh.status = taken.status;
#if defined(__linux__)
  // A listing without a watch is kept only while the directory stays as it
  // was read, and only when its times were already old then (see
  // StillTrue); the status taken just before the reading is all it needs.
  if (!watchWanted && !partial) {
    timespec old{taken.clock.tv_sec - stableAge, taken.clock.tv_nsec};
    fresh.stable = OlderThan(taken.status.st_mtim, old) && OlderThan(taken.status.st_ctim, old);
    return ReadNames(fd, fresh.names);
  }
#endif
  struct stat opened;
  if (fstat(fd, &opened) != 0) {
    close(fd);
    return false;
  }
  timespec limit{taken.clock.tv_sec - stableAge, taken.clock.tv_nsec};
  fresh.stable = SameDirectory(opened, taken.status) && OlderThan(taken.status.st_mtim, limit) &&
                 OlderThan(taken.status.st_ctim, limit);
  if (!SameDirectory(opened, taken.status)) fresh.status = opened;
#if defined(__linux__)
  bool fat = false;
  if (LocalFilesystem(fd, fat)) {
    if (fat) {
      fresh.caseInsensitive = true;
      close(fd);
      return true;
    }
    if (watchWanted || partial) fresh.watch = Watch(fd);
    if (fresh.watch >= 0 && CaseFolding(fd)) {
      fresh.caseInsensitive = true;
      fresh.checkFolding = true;
      fresh.fd = fd;
      return true;
    }
    if (partial && fresh.watch >= 0) {
      fresh.partial = true;
      fresh.fd = fd;
      return true;
    }
  }
#endif
  if (partial) {
    close(fd);
    Release(fresh, false);
    return false;
  }
  if (!ReadNames(fd, fresh.names)) {
    Release(fresh, false);
    return false;
  }
  return true;
}

// A kept listing that still tells the truth about the directory as the
// caller found it.
bool StillTrue(const Listing& listing, const struct stat& status) {
  if (listing.watch >= 0) return SameDirectory(listing.status, status);
  // The FAT family matches every spelling for as long as it is the same
  // directory.
  if (listing.caseInsensitive && !listing.checkFolding) return SameDirectory(listing.status, status);
#if defined(__linux__)
  // Without a watch, only a directory whose times were two seconds old at
  // the reading is sure to get new ones from any change after it; one
  // changed more recently could meet a change within the same tick of
  // the host's clock, so its listing serves the lookup it was read for.
  return listing.stable && SameStatus(listing.status, status);
#else
  return SameStatus(listing.status, status);
#endif
}

// How often each directory was read in this run. A watch has its price:
// the host waits for its notification machinery to settle as the driver
// ends, some milliseconds of wall-clock time, while reading a directory of
// a hundred entries takes some 20 microseconds. So a directory is watched
// once the readings of it would have cost about as much: from the 32nd
// reading of a directory of one block (4 KB), the 10th of a thousand
// entries, the second of 5,000 (a larger one is watched at once); or from
// its second reading once a program has run, since a build that runs
// tools looks at their directories again after each of them.
struct Readings {
  std::string hostDir;
  unsigned count;
};
constexpr off_t watchWorthReading = 256 * 1024;  // bytes of directory read, and 4 KB a reading
constexpr size_t countedDirectories = 16;
std::vector<Readings> readings;
bool programRan = false;

bool WatchWanted(const std::string& hostDir, const struct stat& status) {
  Readings* known = nullptr;
  for (Readings& each : readings) {
    if (each.hostDir == hostDir) known = &each;
  }
  if (known == nullptr) {
    if (readings.size() >= countedDirectories) return true;
    readings.push_back({hostDir, 0});
    known = &readings.back();
  }
  ++known->count;
  return static_cast<off_t>(known->count) * (status.st_size + 4096) >= watchWorthReading ||
         (programRan && known->count >= 2);
}

// The slot for a new listing of the directory, emptied: the one of its old
// listing, a new one, or the next in turn when all are taken.
size_t SlotFor(const std::string& hostDir) {
  size_t slot = 0;
  while (slot < listings.size() && listings[slot].hostDir != hostDir) ++slot;
  if (slot == listings.size() && listings.size() >= maxListings) {
    slot = nextListing;
    nextListing = (nextListing + 1) % maxListings;
  }
  if (slot == listings.size()) {
    listings.emplace_back();
  } else {
    Release(listings[slot], false);
    listings[slot] = Listing();
  }
  return slot;
}

}  // namespace

bool TakeDirectoryStatus(const std::string& hostDir, DirectoryStatus& taken) {
  taken.clock = timespec{};
  clock_gettime(CLOCK_REALTIME_COARSE, &taken.clock);
  return stat(hostDir.empty() ? "/" : hostDir.c_str(), &taken.status) == 0;
}

namespace {

// The letters of an upper-case DOS name that have a lower-case spelling
// (none inside a double-byte character), as positions; false past `most`.
bool FoldableLetters(const std::string& upper, std::vector<size_t>& letters, size_t most) {
  for (size_t i = 0; i < upper.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(upper[i]);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      if (letters.size() == most) return false;
      letters.push_back(i);
    }
  }
  return true;
}

// Tries every spelling of a name in the directory open as `fd`, in byte
// order (upper case comes first), and gives the first that exists: the one
// a reading of the directory would find. `exact` is known to be missing.
bool ProbeSpellings(int fd, const std::string& upper, const std::vector<size_t>& letters, const std::string& exact,
                    std::string& hostName) {
  size_t count = size_t{1} << letters.size();
  for (size_t variant = 0; variant < count; ++variant) {
    std::string name = upper;
    for (size_t bit = 0; bit < letters.size(); ++bit) {
      if ((variant >> (letters.size() - 1 - bit)) & 1) name[letters[bit]] = static_cast<char>(name[letters[bit]] + 32);
    }
    if (name == exact) continue;
    struct stat info;
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IsDosName(name)) {
      hostName = name;
      return true;
    }
  }
  return false;
}

// The kept listing of the directory, or a new one read for it (partial or
// full); null when it cannot be read.
Listing* KeptListing(const std::string& hostDir, const DirectoryStatus& taken, bool partialWanted) {
  for (Listing& listing : listings) {
    if (listing.hostDir == hostDir && StillTrue(listing, taken.status)) return &listing;
  }
  // The old listing's watch goes before the new one is set: the host gives
  // the same watch for the same directory.
  bool watchWanted = WatchWanted(hostDir, taken.status);
  size_t slot = SlotFor(hostDir);
  if (ReadListing(hostDir, taken, partialWanted, watchWanted, listings[slot])) return &listings[slot];
  listings.erase(listings.begin() + static_cast<long>(slot));
  nextListing = 0;
  if (!partialWanted) return nullptr;
  slot = SlotFor(hostDir);
  if (ReadListing(hostDir, taken, false, watchWanted, listings[slot])) return &listings[slot];
  listings.erase(listings.begin() + static_cast<long>(slot));
  nextListing = 0;
  return nullptr;
}

}  // namespace

bool OtherSpelling(const std::string& hostDir, const DirectoryStatus& taken, const std::string& exact,
                   std::string& hostName) {
  ReadNotifications();
  std::string upper = UpperDos(exact);
  std::vector<size_t> letters;
  bool fewLetters = FoldableLetters(upper, letters, mostLettersTried);
  Listing* listing = KeptListing(hostDir, taken, fewLetters && taken.status.st_size >= largeDirectory);
  if (listing == nullptr) return false;
  // Where the host matches every spelling itself, the exact name's miss
  // was the proof.
  if (listing->caseInsensitive) return false;
  if (!listing->partial) return listing->names.FindSpelling(upper, hostName);
  if (!fewLetters) {
    // Too many spellings to try: the directory is read after all.
    Release(*listing, false);
    *listing = Listing();
    if (!ReadListing(hostDir, taken, false, true, *listing)) {
      listings.erase(listings.begin() + (listing - listings.data()));
      nextListing = 0;
      return false;
    }
    return listing->names.FindSpelling(upper, hostName);
  }
  if (listing->absent.Contains(upper.data(), upper.size())) return false;
  if (ProbeSpellings(listing->fd, upper, letters, exact, hostName)) return true;
  listing->absent.Add(upper.data(), upper.size());
  return false;
}

bool KnownMissing(const std::string& hostDir, const std::string& upper, DirectoryStatus& taken) {
  auto kept = [&hostDir]() -> Listing* {
    for (Listing& listing : listings) {
      if (listing.hostDir == hostDir && listing.watch >= 0 && !listing.caseInsensitive) return &listing;
    }
    return nullptr;
  };
  // The listing as it stands, before the queue is read, only chooses the
  // order of the work: a name it holds is looked up by the caller at once
  // (the common case of a name that is there), and the truth comes from
  // the status and the notifications below.
  Listing* before = kept();
  if (before == nullptr) return false;
  if (before->partial ? !before->absent.Contains(upper.data(), upper.size())
                      : before->names.Contains(upper.data(), upper.size())) {
    return false;
  }
  taken.clock = timespec{};
  clock_gettime(CLOCK_REALTIME_COARSE, &taken.clock);
  if (lstat(hostDir.empty() ? "/" : hostDir.c_str(), &taken.status) != 0 || !S_ISDIR(taken.status.st_mode)) {
    return false;
  }
  ReadNotifications();
  Listing* listing = kept();
  if (listing == nullptr || !StillTrue(*listing, taken.status)) return false;
  if (listing->partial) return listing->absent.Contains(upper.data(), upper.size());
  std::string ignored;
  return !listing->names.FindSpelling(upper, ignored) && !listing->names.Contains(upper.data(), upper.size());
}

void ForgetChangingListings() {
  ForgetWhere([](const Listing& listing) {
    return listing.watch < 0 && !listing.stable && !(listing.caseInsensitive && !listing.checkFolding);
  });
}

void ForgetListings() {
  ForgetWhere([](const Listing&) { return true; });
  readings.clear();
  programRan = false;
}

void ForgetListingsInForkedChild() {
  // The notification queue is the parent's too: a read here would take its
  // notifications away, and a watch removed here would be removed for it.
  for (Listing& listing : listings) {
    if (listing.fd >= 0) close(listing.fd);
  }
  listings.clear();
  nextListing = 0;
  readings.clear();
  programRan = false;
#if defined(__linux__)
  if (notifyFd >= 0) close(notifyFd);
  notifyFd = -2;
#endif
}

void NoteProgramRun() {
  ForgetChangingListings();
  programRan = true;
}

}  // namespace host
}  // namespace zel
