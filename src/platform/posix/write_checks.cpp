// Where the DOS view lets a file be created, replaced or erased: only a
// plain file, and only inside the mapped drives, wherever links lead. A
// link that leads out of every drive (or a directory on the way that does)
// would let a name on a drive write over a host file that no drive holds;
// a FIFO or a device would block the writer or never hold the file. DOS
// refuses such a name as one it cannot create: access denied. Reading
// through links is left alone.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

constexpr int maxLinks = 16;  // the host's own limit is larger; none is met in practice

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The host directory with every link in it resolved, "" for the root.
bool RealDirectory(const std::string& directory, std::string& real) {
  char buffer[PATH_MAX];
  if (realpath(directory.empty() ? "/" : directory.c_str(), buffer) == nullptr) return false;
  real = buffer;
  if (real == "/") real.clear();
  return true;
}

// Where a write to an absolute host path lands: links followed to their end,
// a dangling one to where its target would be made. False when a chain of
// links does not end or a directory on the way cannot be resolved.
bool WriteDestination(std::string path, std::string& destination) {
  for (int step = 0; step < maxLinks; ++step) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      std::string directory;
      if (!RealDirectory(DirectoryOf(path), directory)) return false;
      destination = directory + "/" + BaseOf(path);
      return true;
    }
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) return false;
    std::string next(target, static_cast<size_t>(length));
    path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  return false;
}

}  // namespace

uint16_t CheckWriteDestination(const std::string& hostPath) {
  std::string destination;
  if (!WriteDestination(hostPath, destination) || !WithinDrives(destination)) return dosAccessDenied;
  struct stat info;
  if (stat(destination.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return dosAccessDenied;
  return dosOk;
}

uint16_t CreatePlainFile(const std::string& hostPath, int access, bool onlyNew, int& fd) {
  fd = open(hostPath.c_str(), access | O_CREAT | O_NONBLOCK | O_CLOEXEC | (onlyNew ? O_EXCL : 0), 0666);
  if (fd < 0) return DosErrorOf(errno);
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || fcntl(fd, F_SETFL, access) != 0) {
    close(fd);
    return dosAccessDenied;
  }
  if (ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    return DosErrorOf(error);
  }
  return dosOk;
}

uint16_t CheckErasable(const Resolved& where) {
  // The entry itself goes, a link as well as a file: its directory must lie
  // on a drive.
  std::string directory;
  if (!RealDirectory(where.hostDir, directory) || !WithinDrives(directory + "/" + BaseOf(where.hostPath))) {
    return dosAccessDenied;
  }
  struct stat info;
  if (lstat(where.hostPath.c_str(), &info) != 0) return dosFileNotFound;
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return dosAccessDenied;
  return dosOk;
}

}  // namespace host
}  // namespace zel
