// File handles on a POSIX host: descriptors, with the DOS view's checks on
// opening and creating, and DOS stamps from the modification time.
#include "platform/file_handles.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {

namespace {

uint16_t WriteError(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return dosDiskFull;
  if (error == EBADF) return dosInvalidHandle;
  return dosWriteFault;
}

// The modification time of each file opened for reading, from the status
// its lookup took: DOS gives a handle's date as it stood at the opening,
// and no second status of the file is needed. Indexed by descriptor.
struct OpenedStamp {
  bool known = false;
  time_t modified = 0;
};
std::vector<OpenedStamp> openedStamps;

void NoteOpened(int fd, const struct stat& info) {
  if (fd < 0) return;
  if (static_cast<size_t>(fd) >= openedStamps.size()) openedStamps.resize(static_cast<size_t>(fd) + 1);
  openedStamps[static_cast<size_t>(fd)] = {true, info.st_mtime};
}

void ForgetOpened(int fd) {
  if (fd >= 0 && static_cast<size_t>(fd) < openedStamps.size()) openedStamps[static_cast<size_t>(fd)] = {};
}

}  // namespace

int32_t StandardInputHandle() { return 0; }
int32_t StandardOutputHandle() { return 1; }

uint16_t OpenReadHandle(const DosName& name, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  struct stat info;
  if (!where.exists || host::HasWildcards(where.lastName) || !host::StatusOf(where, info)) {
    return dosFileNotFound;
  }
  // Only regular files and devices can be read; an owner without read
  // permission is refused also where the host would let root read.
  if (S_ISDIR(info.st_mode) || (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) ||
      (info.st_mode & S_IRUSR) == 0) {
    return dosAccessDenied;
  }
  int fd = open(where.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return host::DosErrorOf(errno);
  NoteOpened(fd, info);
  handle = fd;
  return dosOk;
}

uint16_t CreateWriteHandle(const DosName& name, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosAccessDenied;
  std::string target = where.hostPath;
  if (where.exists) {
    uint8_t attributes = 0;
    if (!host::BasicAttributes(where, attributes)) return dosAccessDenied;
    if ((attributes & (attrDirectory | attrReadOnly)) != 0) return dosAccessDenied;
  } else {
    if (host::DirectoryRefusesChanges(where.hostDir)) return dosAccessDenied;
    // DOS keeps names in upper case.
    target = where.hostDir + "/" + host::UpperDos(where.lastName);
  }
  host::ForgetChangingListings();
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return host::DosErrorOf(errno);
  ForgetOpened(fd);  // its date changes as it is written
  handle = fd;
  return dosOk;
}

uint16_t ReadHandle(int32_t handle, uint8_t* bytes, uint16_t count, uint16_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = read(handle, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EBADF ? dosInvalidHandle : dosReadFault;
    got = static_cast<uint16_t>(n);
    return dosOk;
  }
}

uint16_t WriteHandle(int32_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written) {
  written = 0;
  for (;;) {
    ssize_t n = write(handle, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WriteError(errno);
    written = static_cast<uint16_t>(n);
    return dosOk;
  }
}

uint16_t CloseHandle(int32_t handle) {
  ForgetOpened(handle);
  if (close(handle) != 0 && errno != EINTR) return WriteError(errno);
  return dosOk;
}

uint32_t HandleStamp(int32_t handle) {
  time_t seconds = 0;
  if (handle >= 0 && static_cast<size_t>(handle) < openedStamps.size() &&
      openedStamps[static_cast<size_t>(handle)].known) {
    seconds = openedStamps[static_cast<size_t>(handle)].modified;
  } else {
    struct stat info;
    if (fstat(handle, &info) != 0) return 0;
    seconds = info.st_mtime;
  }
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;  // outside what DOS can stamp
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

bool StandardOutputClosed() { return host::StandardOutputWasClosed(); }

void WriteStandardError(const char* text, uint16_t length) {
  ssize_t ignored = write(2, text, length);
  (void)ignored;
}

}  // namespace zel
