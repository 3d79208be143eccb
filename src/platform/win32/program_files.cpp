// The file-handle services of DOS programs on Windows: opens for any
// access, creation with attributes, seeks, truncation, commits and file
// times. The checks are the DOS view's, as for the driver's own handles
// (file_handles.cpp), and writes go only to plain files on the drives
// (write_checks.cpp).
#include <windows.h>

#include <string>

#include "platform/common/dos_positions.h"
#include "platform/dos_services.h"
#include "platform/program_services.h"
#include "platform/win32/file_times.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr uint8_t settableAttributes = attrReadOnly | attrHidden | attrSystem | attrArchive;

HANDLE Windows(int32_t handle) { return static_cast<HANDLE>(host::WindowsHandle(handle)); }

// A name Windows takes for a device: DOS's own devices the machine keeps
// itself wherever the directory exists, so here the directory is missing;
// Windows' further ones (COM5, CONOUT$) can be no file on Windows.
uint16_t DeviceNameError(const host::Resolved& where, bool creating) {
  std::string directory = host::DirectoryOf(where);
  uint8_t attributes = 0;
  if (!host::Attributes(directory, attributes) || (attributes & attrDirectory) == 0) return dosPathNotFound;
  return creating ? dosAccessDenied : dosFileNotFound;
}

uint16_t OpenForReading(const std::string& path, int32_t& handle) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return host::DosErrorOf(GetLastError());
  // Only a plain file: a pipe or a device (under Wine, a host FIFO or
  // /dev/zero) could keep a reader waiting or reading for good.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return dosAccessDenied;
  }
  handle = host::HandleNumber(file);
  return dosOk;
}

bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

// True when the console holds a key press that gives a character; other
// devices (NUL) have nothing waiting.
bool ConsoleKeyWaiting(HANDLE input) {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(input, &count) || count == 0) return false;
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!PeekConsoleInputA(input, records, count < 64 ? count : 64, &got)) return false;
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown && record.Event.KeyEvent.uChar.AsciiChar != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t StandardErrorHandle() { return 2; }

uint16_t OpenFileHandle(const DosName& name, uint8_t access, int32_t& handle) {
  if (access > accessReadWrite) return dosInvalidAccess;
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosFileNotFound;
  if (host::WindowsDeviceName(where.lastName)) return DeviceNameError(where, false);
  uint8_t attributes = 0;
  if (!host::Attributes(where.path, attributes)) {
    uint16_t error = host::DosErrorOf(GetLastError());
    return error == dosPathNotFound ? error : dosFileNotFound;
  }
  if ((attributes & attrDirectory) != 0) return dosAccessDenied;
  if (access == accessRead) return OpenForReading(where.path, handle);
  DWORD rights = access == accessWrite ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  void* file = nullptr;
  uint16_t error = host::OpenForWriting(where.path, {rights, false, false, false}, file);
  if (error != dosOk) return error;
  handle = host::HandleNumber(file);
  return dosOk;
}

uint16_t CreateFileHandle(const DosName& name, uint8_t attributes, bool onlyNew, int32_t& handle) {
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosAccessDenied;
  if ((attributes & (attrDirectory | attrVolumeLabel)) != 0) return dosAccessDenied;
  if (host::WindowsDeviceName(where.lastName)) return DeviceNameError(where, true);
  void* file = nullptr;
  uint16_t error = host::OpenForWriting(where.path, {GENERIC_READ | GENERIC_WRITE, true, onlyNew, true}, file);
  if (error != dosOk) return error;
  // The attributes asked for, as DOS gives a file it creates; the handle
  // keeps its write access, which Windows checked at the opening.
  DWORD wanted = (attributes & settableAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  DWORD current = GetFileAttributesA(where.path.c_str());
  if (current != INVALID_FILE_ATTRIBUTES && (current & settableAttributes) != wanted) {
    SetFileAttributesA(where.path.c_str(), wanted);
  }
  handle = host::HandleNumber(file);
  return dosOk;
}

uint16_t SeekHandle(int32_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
  if (origin > 2) return dosInvalidFunction;
  HANDLE file = Windows(handle);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    return GetLastError() == ERROR_INVALID_HANDLE ? dosInvalidHandle : dosInvalidFunction;
  }
  // DOS keeps a position of 32 bits (common/dos_positions.h).
  LARGE_INTEGER base = {};
  if (origin == 1) {
    LARGE_INTEGER none = {};
    if (!SetFilePointerEx(file, none, &base, FILE_CURRENT)) return dosInvalidHandle;
  } else if (origin == 2 && !GetFileSizeEx(file, &base)) {
    return dosInvalidHandle;
  }
  uint32_t target = 0;
  if (!host::DosSeekTarget(base.QuadPart, offset, origin, target)) return dosSeekError;
  LARGE_INTEGER distance;
  distance.QuadPart = target;
  if (!SetFilePointerEx(file, distance, nullptr, FILE_BEGIN)) {
    return GetLastError() == ERROR_INVALID_HANDLE ? dosInvalidHandle : dosSeekError;
  }
  position = target;
  return dosOk;
}

uint32_t RoomBelowLargestFile(int32_t handle) {
  LARGE_INTEGER none = {};
  LARGE_INTEGER at;
  // No position: a device, which holds no file.
  if (!SetFilePointerEx(Windows(handle), none, &at, FILE_CURRENT)) return 0xFFFFFFFFu;
  return host::RoomBelowLargestFileAt(at.QuadPart);
}

// Windows sets no limit on the size of the files a process writes (a disk
// quota is a full disk, file_handles.cpp): no write ever meets one.
bool TakeFileSizeLimitMet() { return false; }

uint16_t TruncateHandle(int32_t handle) {
  HANDLE file = Windows(handle);
  if (!IsDiskFile(file)) return GetLastError() == ERROR_INVALID_HANDLE ? dosInvalidHandle : dosOk;  // a device
  if (!SetEndOfFile(file)) {
    DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE ? dosAccessDenied : host::DosErrorOf(error);
  }
  return dosOk;
}

uint16_t CommitHandle(int32_t handle) {
  HANDLE file = Windows(handle);
  DWORD type = GetFileType(file);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE) return dosInvalidHandle;
  // Windows flushes only what a handle may write: a handle for reading has
  // nothing kept back.
  if (type == FILE_TYPE_DISK && !FlushFileBuffers(file) && GetLastError() != ERROR_ACCESS_DENIED) return dosWriteFault;
  return dosOk;
}

uint16_t SetHandleStamp(int32_t handle, uint32_t stamp) {
  HANDLE file = Windows(handle);
  FILETIME written;
  if (!host::FileTimeOfStamp(stamp, written)) return dosInvalidData;
  if (!IsDiskFile(file)) return GetLastError() == ERROR_INVALID_HANDLE ? dosInvalidHandle : dosAccessDenied;
  // Only a file on the drives takes a time, as only there is a write let
  // through (a handle for reading may stand on a file off them).
  if (!host::OnADrive(file)) return dosAccessDenied;
  return SetFileTime(file, nullptr, nullptr, &written) ? dosOk : dosAccessDenied;
}

uint32_t HandleSize(int32_t handle) {
  HANDLE file = Windows(handle);
  LARGE_INTEGER size;
  if (!IsDiskFile(file) || !GetFileSizeEx(file, &size)) return 0;
  return size.QuadPart > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(size.QuadPart);
}

bool InputWaiting(int32_t handle) {
  HANDLE input = Windows(handle);
  switch (GetFileType(input)) {
    case FILE_TYPE_DISK: {
      LARGE_INTEGER none = {};
      LARGE_INTEGER at;
      LARGE_INTEGER size;
      return SetFilePointerEx(input, none, &at, FILE_CURRENT) && GetFileSizeEx(input, &size) &&
             at.QuadPart < size.QuadPart;
    }
    case FILE_TYPE_PIPE: {
      DWORD waiting = 0;
      return PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0;
    }
    case FILE_TYPE_CHAR:
      return ConsoleKeyWaiting(input);
    default:
      return false;
  }
}

}  // namespace zel
