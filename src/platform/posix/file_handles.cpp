// File handles on a POSIX host: descriptors, with the DOS view's checks on
// opening and creating, and DOS stamps from the modification time.
#include "platform/file_handles.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/dos_devices.h"
#include "platform/common/dos_stamps.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/program_services.h"

namespace zel {

namespace {

bool fileSizeLimitMet = false;

uint16_t WriteError(int error) {
  if (error == EFBIG) fileSizeLimitMet = true;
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

// Waits until the descriptor takes bytes again (or has failed, which the
// next write then says); false when it cannot be waited on.
bool WaitForRoom(int32_t handle) {
  struct pollfd room = {handle, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&room, 1, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// The DOS device a resolved name stands for: only in a directory that
// exists, as on DOS ("DIR\NUL" is there exactly when DIR is).
host::DosDevice DeviceOf(const host::Resolved& where) {
  if (where.error != dosOk || host::HasWildcards(where.lastName)) return host::DosDevice::none;
  return host::DeviceNamed(where.lastName);
}

// A handle on a DOS device: NUL is the host's null device (a read gives the
// end at once), CON the driver's standard input or output.
uint16_t OpenDevice(host::DosDevice device, bool writing, int32_t& handle) {
  int fd = -1;
  switch (device) {
    case host::DosDevice::null:
      fd = open("/dev/null", (writing ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
      break;
    case host::DosDevice::console:
      fd = fcntl(writing ? 1 : 0, F_DUPFD_CLOEXEC, 3);
      break;
    default:
      return dosNotReady;
  }
  if (fd < 0) return host::DosErrorOf(errno);
  ForgetOpened(fd);
  handle = fd;
  return dosOk;
}

}  // namespace

bool TakeFileSizeLimitMet() {
  bool met = fileSizeLimitMet;
  fileSizeLimitMet = false;
  return met;
}

int32_t StandardInputHandle() { return 0; }
int32_t StandardOutputHandle() { return 1; }

uint16_t OpenReadHandle(const DosName& name, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  host::DosDevice device = DeviceOf(where);
  if (device != host::DosDevice::none) return OpenDevice(device, false, handle);
  struct stat info;
  if (!where.exists || host::HasWildcards(where.lastName) || !host::StatusOf(where, info)) {
    return dosFileNotFound;
  }
  // Only plain files are read (the DOS devices are the view's own, above):
  // a FIFO or a host device (a link to /dev/zero) could keep a reader
  // waiting or reading for ever. An owner without read permission is
  // refused also where the host would let root read.
  if (!S_ISREG(info.st_mode) || (info.st_mode & S_IRUSR) == 0) return dosAccessDenied;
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
  host::DosDevice device = DeviceOf(where);
  if (device != host::DosDevice::none) return OpenDevice(device, true, handle);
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
  uint16_t refused = host::CheckWriteDestination(target);
  if (refused != dosOk) return refused;
  host::ForgetChangingListings();
  int fd = -1;
  uint16_t error = host::CreatePlainFile(target, O_WRONLY, false, fd);
  if (error != dosOk) return error;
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
    // A descriptor left non-blocking (by a tool that shares the driver's
    // standard output, say) has no room yet: wait for it, as a blocking
    // write would.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitForRoom(handle)) continue;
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
  // A time too far out for the host's calendar is past either end.
  if (localtime_r(&seconds, &local) == nullptr) return seconds < 0 ? host::firstDosStamp : host::lastDosStamp;
  return host::DosStampOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
}

bool StandardOutputClosed() { return host::StandardOutputWasClosed(); }

void WriteStandardError(const char* text, uint16_t length) {
  ssize_t ignored = write(2, text, length);
  (void)ignored;
}

}  // namespace zel
