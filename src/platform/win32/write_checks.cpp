// Where a DOS program may change things on Windows: only plain files and
// directories that lie on a drive letter, links and junctions followed, and
// never a device. Windows takes a name such as NUL or COM5 for a device in
// every directory, so such a name is refused before Windows sees it; a link
// that leads off every drive (under Wine, a host link to a place no drive
// holds) is found by the final path of what was opened. A file made for a
// write that fails the check is removed again.
#include <windows.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/program_services.h"
#include "platform/win32/host.h"

namespace zel {
namespace host {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Removes the file behind a handle opened with DELETE access.
void RemoveOpened(HANDLE file) {
  FILE_DISPOSITION_INFO remove = {TRUE};
  SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
}

bool PlainFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
         (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0 &&
         OnADrive(file);
}

uint16_t Empty(HANDLE file) {
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return DosErrorOf(GetLastError());
  return dosOk;
}

}  // namespace

bool WindowsDeviceName(const std::string& lastName) {
  std::string base = UpperDos(lastName.substr(0, lastName.find('.')));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"}) {
    if (base == device) return true;
  }
  bool port = base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0);
  return port && base[3] >= '1' && base[3] <= '9';
}

bool OnADrive(void* handle) {
  char path[MAX_PATH * 4];
  DWORD n = GetFinalPathNameByHandleA(static_cast<HANDLE>(handle), path, sizeof path,
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // "\\?\C:\WORK\PROG.OBJ": a drive; "\\?\UNC\..." or "\\?\unix\..." none.
  if (n < 6 || n >= sizeof path || std::string(path, 4) != "\\\\?\\" || path[5] != ':') return false;
  if (n > 6 && path[6] != '\\') return false;
  char letter = path[4];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return DriveExists(static_cast<uint8_t>(letter));
}

bool EntryOnADrive(const std::string& path) {
  HANDLE entry = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  bool inside = GetFileType(entry) == FILE_TYPE_DISK && OnADrive(entry);
  ::CloseHandle(entry);
  return inside;
}

uint16_t OpenForWriting(const std::string& path, const WriteOpen& how, void*& handle) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (how.create && how.onlyNew) return dosFileExists;
    // Checked before Windows is asked: Wine lets root write a read-only file.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return dosAccessDenied;
  }
  // An existing file first; a new one is made only where none is, with the
  // right to remove it again (which Windows gives whoever made it).
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_NOT_FOUND;
  if (!how.onlyNew) {
    file = CreateFileA(path.c_str(), how.access, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) error = GetLastError();
  }
  bool made = false;
  if (file == INVALID_HANDLE_VALUE && how.create && error == ERROR_FILE_NOT_FOUND) {
    file = CreateFileA(path.c_str(), how.access | DELETE, shareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE) error = GetLastError();
    made = file != INVALID_HANDLE_VALUE;
  }
  if (file == INVALID_HANDLE_VALUE) {
    return (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && how.onlyNew ? dosFileExists
                                                                                         : DosErrorOf(error);
  }
  if (!PlainFile(file)) {
    if (made) RemoveOpened(file);
    ::CloseHandle(file);
    return dosAccessDenied;
  }
  if (how.empty && !made) {
    uint16_t emptied = Empty(file);
    if (emptied != dosOk) {
      ::CloseHandle(file);
      return emptied;
    }
  }
  handle = file;
  return dosOk;
}

}  // namespace host
}  // namespace zel
