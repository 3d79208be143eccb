// File handles on Windows, with the DOS view's checks on opening and
// creating, and DOS stamps from the last write time.
#include "platform/file_handles.h"

#include <stdint.h>
#include <windows.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/win32/file_times.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

using host::HandleNumber;
using host::WindowsHandle;

uint16_t WriteError(DWORD error) {
  // A disk quota met is a full disk for the user.
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == host::errorDiskQuotaExceeded) {
    return dosDiskFull;
  }
  if (error == ERROR_INVALID_HANDLE) return dosInvalidHandle;
  return dosWriteFault;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

namespace host {

void* WindowsHandle(int32_t handle) {
  switch (handle) {
    case 0: return GetStdHandle(STD_INPUT_HANDLE);
    case 1: return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return GetStdHandle(STD_ERROR_HANDLE);
    default: return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
  }
}

int32_t HandleNumber(void* handle) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(handle)); }

bool IsStandardStream(int32_t handle) { return handle >= 0 && handle <= 2; }

}  // namespace host

int32_t StandardInputHandle() { return 0; }
int32_t StandardOutputHandle() { return 1; }

uint16_t OpenReadHandle(const DosName& name, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosFileNotFound;
  uint8_t attributes = 0;
  if (!host::Attributes(where.path, attributes)) {
    uint16_t error = host::DosErrorOf(GetLastError());
    return error == dosPathNotFound ? error : dosFileNotFound;
  }
  if ((attributes & attrDirectory) != 0) return dosAccessDenied;
  HANDLE file = CreateFileA(where.path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return host::DosErrorOf(GetLastError());
  // Only plain files and the devices named as such: a file that is a pipe
  // or a device underneath (under Wine, a link to a host FIFO or
  // /dev/zero) could keep the reader waiting or reading for good.
  if (GetFileType(file) != FILE_TYPE_DISK && !host::WindowsDeviceName(where.lastName)) {
    ::CloseHandle(file);
    return dosAccessDenied;
  }
  handle = HandleNumber(file);
  return dosOk;
}

uint16_t CreateWriteHandle(const DosName& name, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosAccessDenied;
  uint8_t attributes = 0;
  bool exists = host::Attributes(where.path, attributes);
  // A read-only file is refused whatever the host would allow (Wine lets
  // root open one for writing).
  if (exists && (attributes & (attrDirectory | attrReadOnly)) != 0) return dosAccessDenied;
  // An existing file is emptied and keeps its attributes; a new one gets
  // the upper-case name of the expanded path.
  HANDLE file = CreateFileA(where.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            exists ? TRUNCATE_EXISTING : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return host::DosErrorOf(GetLastError());
  handle = HandleNumber(file);
  return dosOk;
}

// A read or write of a standard handle (a console or a pipe) waits in
// Windows itself, and Ctrl-C or the end of the run for a DOS program ends
// that wait by cancelling it (program_breaks.cpp): such a call, and a read
// that would begin while the machine has a stop to take, gives what it
// moved, no error, and the machine takes the stop. Cancelled with no stop
// waiting (Windows' own end of a console read at Ctrl-C comes before the
// console's event), it is made again.
namespace {

// One call of ReadFile or WriteFile; the error, or 0 when it was done.
template <typename Call>
DWORD MoveBytes(int32_t handle, bool writing, Call call, DWORD& moved) {
  bool waits = host::IsStandardStream(handle);
  for (;;) {
    moved = 0;
    if (waits && !host::BeginWaitingCall(writing)) return ERROR_SUCCESS;
    SetLastError(ERROR_SUCCESS);
    BOOL done = call(WindowsHandle(handle), moved);
    // A console read that Ctrl-C ended gives no bytes and says so only in
    // the last error.
    DWORD error = !done || moved == 0 ? GetLastError() : ERROR_SUCCESS;
    if (waits) host::EndWaitingCall();
    if (error != ERROR_OPERATION_ABORTED) return done ? ERROR_SUCCESS : error;
    if (moved > 0 || host::StopWaitingToBeTaken()) return ERROR_SUCCESS;
  }
}

}  // namespace

uint16_t ReadHandle(int32_t handle, uint8_t* bytes, uint16_t count, uint16_t& got) {
  DWORD n = 0;
  DWORD error = MoveBytes(
      handle, false, [&](HANDLE file, DWORD& moved) { return ReadFile(file, bytes, count, &moved, nullptr); }, n);
  got = static_cast<uint16_t>(n);
  // A pipe whose writer is gone is at its end.
  if (error == ERROR_SUCCESS || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return dosOk;
  return error == ERROR_INVALID_HANDLE ? dosInvalidHandle : dosReadFault;
}

uint16_t WriteHandle(int32_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written) {
  DWORD n = 0;
  DWORD error = MoveBytes(
      handle, true, [&](HANDLE file, DWORD& moved) { return WriteFile(file, bytes, count, &moved, nullptr); }, n);
  written = static_cast<uint16_t>(n);
  return error == ERROR_SUCCESS ? dosOk : WriteError(error);
}

uint16_t CloseHandle(int32_t handle) {
  if (host::IsStandardStream(handle)) return dosOk;
  if (!::CloseHandle(WindowsHandle(handle))) return WriteError(GetLastError());
  return dosOk;
}

uint32_t HandleStamp(int32_t handle) {
  FILETIME written;
  if (!GetFileTime(WindowsHandle(handle), nullptr, nullptr, &written)) return 0;
  return host::StampOfFileTime(written);
}

bool StandardOutputClosed() { return host::StandardOutputWasClosed(); }

void WriteStandardError(const char* text, uint16_t length) {
  DWORD ignored = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, length, &ignored, nullptr);
}

}  // namespace zel
