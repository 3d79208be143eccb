// The file-handle services of DOS programs on a POSIX host: opens for any
// access, creation with attributes, seeks, truncation, commits and file
// times. The checks are the DOS view's, as for the driver's own handles
// (file_handles.cpp): no write to a read-only file or in a directory that
// refuses changes, also for root.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/common/dos_positions.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/posix/program_host.h"
#include "platform/program_services.h"

namespace zel {

int32_t StandardErrorHandle() { return 2; }

uint16_t OpenFileHandle(const DosName& name, uint8_t access, int32_t& handle) {
  if (access > accessReadWrite) return dosInvalidAccess;
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  struct stat info;
  if (!where.exists || host::HasWildcards(where.lastName) || !host::StatusOf(where, info)) {
    return dosFileNotFound;
  }
  // Only plain files: the DOS devices are the machine's own, and a FIFO or
  // a host device could keep the program waiting where no stop reaches it.
  if (!S_ISREG(info.st_mode)) return dosAccessDenied;
  bool reads = access != accessWrite;
  bool writes = access != accessRead;
  // The owner's permissions are the DOS attributes, whoever runs the driver.
  if ((reads && (info.st_mode & S_IRUSR) == 0) || (writes && (info.st_mode & S_IWUSR) == 0)) {
    return dosAccessDenied;
  }
  if (writes) {
    // A write goes only to a plain file inside the drives, as the driver's.
    uint16_t refused = host::CheckWriteDestination(where.hostPath);
    if (refused != dosOk) return refused;
    host::ForgetChangingListings();
  }
  int flags = access == accessRead ? O_RDONLY : access == accessWrite ? O_WRONLY : O_RDWR;
  int fd = open(where.hostPath.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return host::DosErrorOf(errno);
  handle = fd;
  return dosOk;
}

uint16_t CreateFileHandle(const DosName& name, uint8_t attributes, bool onlyNew, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosAccessDenied;
  if ((attributes & (attrDirectory | attrVolumeLabel)) != 0) return dosAccessDenied;
  std::string target = where.hostPath;
  if (where.exists) {
    if (onlyNew) return dosFileExists;
    uint8_t current = 0;
    if (!host::BasicAttributes(where, current)) return dosAccessDenied;
    if ((current & (attrDirectory | attrReadOnly)) != 0) return dosAccessDenied;
  } else {
    if (host::DirectoryRefusesChanges(where.hostDir)) return dosAccessDenied;
    target = where.hostDir + "/" + host::UpperDos(where.lastName);  // DOS keeps names in upper case
  }
  uint16_t refused = host::CheckWriteDestination(target);
  if (refused != dosOk) return refused;
  host::ForgetChangingListings();
  int fd = -1;
  uint16_t error = host::CreatePlainFile(target, O_RDWR, onlyNew, fd);
  if (error != dosOk) return error;
  ClearExecuteBits(fd);  // a host program emptied in place is one no more
  // The handle keeps its write access; the attribute holds for later opens.
  if ((attributes & attrReadOnly) != 0) {
    struct stat info;
    if (fstat(fd, &info) == 0) fchmod(fd, info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
  }
  host::SetHiddenSystem(target, attributes);
  handle = fd;
  return dosOk;
}

uint16_t SeekHandle(int32_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
  if (origin > 2) return dosInvalidFunction;
  // DOS keeps a position of 32 bits (common/dos_positions.h).
  int64_t base = 0;
  if (origin == 1) {
    base = lseek(handle, 0, SEEK_CUR);
  } else if (origin == 2) {
    struct stat info;
    base = fstat(handle, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
  }
  if (base < 0) return dosInvalidHandle;
  uint32_t target = 0;
  if (!host::DosSeekTarget(base, offset, origin, target)) return dosSeekError;
  if (lseek(handle, static_cast<off_t>(target), SEEK_SET) < 0) return errno == EBADF ? dosInvalidHandle : dosSeekError;
  position = target;
  return dosOk;
}

uint32_t RoomBelowLargestFile(int32_t handle) {
  off_t at = lseek(handle, 0, SEEK_CUR);
  if (at < 0) return 0xFFFFFFFFu;  // no position: a device, which holds no file
  return host::RoomBelowLargestFileAt(at);
}

uint16_t TruncateHandle(int32_t handle) {
  off_t at = lseek(handle, 0, SEEK_CUR);
  if (at < 0) return dosInvalidHandle;
  struct stat info;
  if (fstat(handle, &info) == 0 && !S_ISREG(info.st_mode)) return dosOk;  // a device: nothing to cut
  host::ForgetChangingListings();
  if (ftruncate(handle, at) != 0) return errno == EBADF || errno == EINVAL ? dosAccessDenied : host::DosErrorOf(errno);
  return dosOk;
}

uint16_t CommitHandle(int32_t handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return dosInvalidHandle;
  if (S_ISREG(info.st_mode) && fsync(handle) != 0 && errno != EINVAL) return dosWriteFault;
  return dosOk;
}

uint16_t SetHandleStamp(int32_t handle, uint32_t stamp) {
  struct tm local = {};
  uint16_t date = static_cast<uint16_t>(stamp >> 16);
  uint16_t time = static_cast<uint16_t>(stamp);
  local.tm_year = 80 + (date >> 9);
  local.tm_mon = ((date >> 5) & 15) - 1;
  local.tm_mday = date & 31;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 63;
  local.tm_sec = (time & 31) * 2;
  local.tm_isdst = -1;
  time_t seconds = mktime(&local);
  if (seconds == static_cast<time_t>(-1)) return dosInvalidData;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = seconds;
  times[1].tv_nsec = 0;
  if (futimens(handle, times) != 0) return errno == EBADF ? dosInvalidHandle : dosAccessDenied;
  return dosOk;
}

uint32_t HandleSize(int32_t handle) {
  struct stat info;
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(info.st_size);
}

bool InputWaiting(int32_t handle) {
  struct stat info;
  if (fstat(handle, &info) == 0 && S_ISREG(info.st_mode)) {
    off_t at = lseek(handle, 0, SEEK_CUR);
    return at >= 0 && at < info.st_size;
  }
  // A pipe or a terminal says how many bytes wait; a device that cannot
  // (/dev/null) has none to give.
  int waiting = 0;
  return ioctl(handle, FIONREAD, &waiting) == 0 && waiting > 0;
}

}  // namespace zel
