// What DOS programs may do with host programs on Windows. A host program
// that a DOS program could start would run with the user's rights and
// reach all of the host, so a DOS program's EXEC starts a Windows program
// only when the program file (its links followed) lies in a directory the
// user named in ZEL_HOST_EXEC, a ';'-separated list of Windows
// directories; without it, none. Only a Windows program: a Unix program or
// script, which Wine would hand to the host, is never started.
//
// Windows starts a file by its name, not by bits of its own: there are no
// execute permissions to take from what a DOS program writes.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/machine/dos_programs.h"
#include "platform/program_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The volume and index of a directory, or of the directory a file lies in,
// links followed.
bool DirectoryIdentity(const std::string& path, bool ofTheFile, BY_HANDLE_FILE_INFORMATION& identity) {
  HANDLE entry = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  bool known = false;
  if (ofTheFile) {
    char final[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleA(entry, final, sizeof final, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    std::string whole(final, n > 0 && n < sizeof final ? n : 0);
    size_t slash = whole.find_last_of('\\');
    known = slash != std::string::npos && DirectoryIdentity(whole.substr(0, slash + 1), false, identity);
  } else {
    known = GetFileInformationByHandle(entry, &identity) != 0 &&
            (identity.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  ::CloseHandle(entry);
  return known;
}

bool Same(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}

// A full Windows path: a drive's ("C:\TOOLS") or a network one.
bool IsFullPath(const std::string& path) {
  return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.compare(0, 2, "\\\\") == 0;
}

}  // namespace

void ClearExecuteBits(int32_t) {}

bool DosProgramsMayStart(const DosName& path) {
  DWORD length = GetEnvironmentVariableA("ZEL_HOST_EXEC", nullptr, 0);
  if (length <= 1) return false;
  std::string allowed(length, '\0');
  allowed.resize(GetEnvironmentVariableA("ZEL_HOST_EXEC", &allowed[0], length));
  host::Resolved where = host::Resolve(std::string(path.Text(), path.Length()));
  BY_HANDLE_FILE_INFORMATION program;
  if (where.error != dosOk || !IsWindowsProgram(path) || !DirectoryIdentity(where.path, true, program)) return false;
  for (const std::string& element : host::SplitAt(allowed, ';')) {
    BY_HANDLE_FILE_INFORMATION listed;
    if (IsFullPath(element) && DirectoryIdentity(element, false, listed) && Same(listed, program)) return true;
  }
  return false;
}

}  // namespace zel
