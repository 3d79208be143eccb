// The current drive and the current directory of each drive, kept where
// Windows keeps them: the process's current directory, and for the other
// drives the hidden variables "=X:" that the command interpreter keeps and
// that Windows reads when it expands "X:NAME". Children inherit both.
#include <windows.h>

#include <string>

#include "common/upper_case.h"
#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace host {

namespace {

std::string WindowsCurrentDirectory() {
  char cwd[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  return n > 0 && n < sizeof cwd ? std::string(cwd, n) : std::string();
}

uint8_t UpperCaseByte(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte; }

// "C:\WORK" as the DOS view names it, or the drive's root when DOS cannot
// name it.
std::string DosDirectory(const std::string& windowsPath, uint8_t letter) {
  std::string dos;
  if (!DosPathOfHost(windowsPath, dos) || static_cast<uint8_t>(dos[0]) != letter) return "\\";
  return dos.substr(2);
}

std::string DriveVariable(uint8_t letter) { return std::string("=") + static_cast<char>(letter) + ":"; }

// Leaves the current directory of the current drive where Windows looks for
// it once another drive is current.
void RememberCurrentDirectory() {
  std::string cwd = WindowsCurrentDirectory();
  if (cwd.size() >= 2 && cwd[1] == ':') {
    uint8_t letter = UpperCaseByte(static_cast<uint8_t>(cwd[0]));
    SetEnvironmentVariableA(DriveVariable(letter).c_str(), cwd.c_str());
  }
}

}  // namespace

uint8_t CurrentDrive() {
  std::string cwd = WindowsCurrentDirectory();
  if (cwd.size() < 2 || cwd[1] != ':') return 'C';
  return UpperCaseByte(static_cast<uint8_t>(cwd[0]));
}

// The current directory as DOS names it, worked out again only when the
// directory Windows keeps changes: the short form costs a directory search
// per component (under Wine a long one), and every relative name needs it.
// A short name stays the same as long as the long name does.
std::string CurrentDosDirectory() {
  static std::string windowsPath;
  static std::string dosDirectory;
  std::string cwd = WindowsCurrentDirectory();
  if (cwd.empty() || cwd != windowsPath) {
    dosDirectory = cwd.empty() ? "\\" : DosDirectory(cwd, UpperCaseByte(static_cast<uint8_t>(cwd[0])));
    windowsPath = cwd;
  }
  return dosDirectory;
}

std::string DriveDirectoryOf(uint8_t letter) {
  if (letter < 'A' || letter > 'Z') return "\\";
  if (letter == CurrentDrive()) return CurrentDosDirectory();
  // Windows expands a drive alone to that drive's current directory.
  char drive[3] = {static_cast<char>(letter), ':', 0};
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(drive, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return "\\";
  return DosDirectory(std::string(full, n), letter);
}

bool DriveExists(uint8_t letter) {
  if (letter < 'A' || letter > 'Z') return false;
  char root[4] = {static_cast<char>(letter), ':', '\\', 0};
  DWORD bits = GetFileAttributesA(root);
  return bits != INVALID_FILE_ATTRIBUTES && (bits & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace host

uint8_t CurrentDriveLetter() { return host::CurrentDrive(); }

DosName DriveDirectory(uint8_t driveLetter) { return DosName(host::DriveDirectoryOf(driveLetter).c_str()); }

NameText CurrentDirectory() {
  uint8_t letter = host::CurrentDrive();
  NameText out;
  out.AppendByte(letter);
  out.AppendByte(':');
  out.Append(host::DriveDirectoryOf(letter).c_str());
  return out;
}

namespace {

uint16_t Enter(const std::string& path) {
  uint8_t attributes = 0;
  if (!host::Attributes(path, attributes) || (attributes & attrDirectory) == 0) return dosPathNotFound;
  host::RememberCurrentDirectory();
  if (!SetCurrentDirectoryA(path.c_str())) return host::DosErrorOf(GetLastError());
  host::RememberCurrentDirectory();
  return dosOk;
}

}  // namespace

uint16_t ChangeDirectory(const DosName& path) {
  DosName text = path;
  UpperCaseInPlace(text);
  if (text.Length() == 2 && text.At(2) == ':') {  // a drive alone
    uint8_t letter = text.At(1);
    if (!host::DriveExists(letter)) return dosInvalidDrive;
    return Enter(std::string(text.Text(), 2) + host::DriveDirectoryOf(letter));
  }
  if (text.IsEmpty()) return dosPathNotFound;
  host::Resolved where = host::Resolve(std::string(text.Text(), text.Length()));
  if (where.error != dosOk) return where.error == dosFileNotFound ? dosPathNotFound : where.error;
  if (!host::DriveExists(static_cast<uint8_t>(where.path[0]))) return dosInvalidDrive;
  std::string directory = where.path;
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  if (host::HasWildcards(where.lastName)) return dosPathNotFound;
  return Enter(directory);
}

}  // namespace zel
