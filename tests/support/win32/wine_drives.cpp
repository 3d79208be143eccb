#include "support/win32/wine_drives.h"

#include <stdlib.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zel {
namespace testing {

namespace {

std::vector<char> mappedLetters;

std::string Prefix() {
  const char* prefix = getenv("WINEPREFIX");
  if (prefix != nullptr && prefix[0] != 0) return prefix;
  const char* home = getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.wine";
}

std::string DriveLink(char letter) {
  char lower = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
  return Prefix() + "/dosdevices/" + lower + ":";
}

// Runs a host program (Wine starts Unix programs too) and waits for it.
void RunHostAt(const std::string& path, const std::string& program, const std::string& arguments) {
  std::string commandLine = program + " " + arguments;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child;
  if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    throw std::runtime_error("cannot run " + commandLine);
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}

void RunHost(const std::string& program, const std::string& arguments) {
  RunHostAt("Z:\\bin\\" + program, program, arguments);
}

// Wine starts a host program without waiting for it to end, so a change
// it makes is waited for: the condition is polled for up to ten seconds.
template <typename Condition>
void AwaitChange(const std::string& what, Condition done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return;
    Sleep(10);
  }
  throw std::runtime_error("timed out waiting for " + what);
}

// The identity of a directory: its volume and file index.
bool IdentityOf(const std::string& directory, unsigned long long& identity) {
  HANDLE handle = CreateFileA(directory.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  BOOL known = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  if (!known) return false;
  identity = (static_cast<unsigned long long>(information.nFileIndexHigh) << 32 | information.nFileIndexLow) ^
             (static_cast<unsigned long long>(information.dwVolumeSerialNumber) << 40);
  return true;
}

bool SameDirectory(const std::string& one, const std::string& other) {
  unsigned long long first = 0;
  unsigned long long second = 0;
  return IdentityOf(one, first) && IdentityOf(other, second) && first == second;
}

std::string RootOf(char letter) { return std::string(1, letter) + ":\\"; }

// True when Wine names the drive's root by the drive itself. Wine works
// out the drive of a host path from a list of its drives that it reads
// again only after a second, so a drive just mapped is waited for.
bool NamedByItsDrive(char letter) {
  HANDLE root = CreateFileA(RootOf(letter).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (root == INVALID_HANDLE_VALUE) return false;
  char path[MAX_PATH];
  DWORD n = GetFinalPathNameByHandleA(root, path, sizeof path, VOLUME_NAME_DOS);
  CloseHandle(root);
  return n > 0 && n < sizeof path && _stricmp(path, ("\\\\?\\" + RootOf(letter)).c_str()) == 0;
}

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) {
  using UnixName = char* (*)(const WCHAR*);
  static UnixName convert =
      reinterpret_cast<UnixName>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (convert == nullptr) throw std::runtime_error("not running under Wine");
  std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = convert(wide.c_str());
  if (unix == nullptr) throw std::runtime_error("no host path for " + windowsPath);
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

void MapTestDrive(char letter, const std::string& windowsDirectory) {
  std::string target = UnixPathOf(windowsDirectory);
  // One shell, so that the links to Wine's folders are there before C: is.
  std::string links;
  if (letter == 'C') {
    for (const char* system : {"windows", "users"}) {
      links += "ln -sfn '" + Prefix() + "/drive_c/" + system + "' '" + target + "/" + system + "' && ";
    }
  }
  RunHost("sh", "-c \"" + links + "ln -sfn '" + target + "' '" + DriveLink(letter) + "'\"");
  mappedLetters.push_back(letter);
  // A Windows path on Z: is gone with the host root: Wine names the
  // directory by its Unix path then.
  std::string now = windowsDirectory;
  if (letter == 'Z') {
    now = "\\\\?\\unix" + target;
    for (char& c : now) c = c == '/' ? '\\' : c;
  }
  // Only a test that maps Z: needs the host root off every drive at once.
  AwaitChange("drive " + RootOf(letter),
              [&] { return SameDirectory(RootOf(letter), now) && (letter != 'Z' || NamedByItsDrive(letter)); });
}

void UnmapTestDrives() {
  // Z: first: the host tools that put the others back are found there.
  for (char letter : mappedLetters) {
    if (letter != 'Z') continue;
    RunHostAt("\\\\?\\unix\\bin\\ln", "ln", "-sfn / " + DriveLink('Z'));
    AwaitChange("drive Z: of Wine",
                [&] { return GetFileAttributesA("Z:\\bin") != INVALID_FILE_ATTRIBUTES && NamedByItsDrive('Z'); });
  }
  for (char letter : mappedLetters) {
    if (letter == 'C') {
      RunHost("ln", "-sfn ../drive_c " + DriveLink('C'));
      std::string wineDriveC = "Z:" + Prefix() + "/drive_c";
      AwaitChange("drive C: of Wine", [&] { return SameDirectory(RootOf('C'), wineDriveC); });
    } else if (letter != 'Z') {
      RunHost("rm", "-f " + DriveLink(letter));
      AwaitChange("drive " + RootOf(letter) + " to go",
                  [&] { return GetFileAttributesA(RootOf(letter).c_str()) == INVALID_FILE_ATTRIBUTES; });
    }
  }
  mappedLetters.clear();
}

namespace {

// Runs a shell command on the host and waits until it has ended, which
// Wine does not wait for: the command leaves a mark when it is done.
void RunHostShell(const std::string& command) {
  static unsigned marks = 0;
  std::string mark = "Z:\\tmp\\zel-host-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++marks);
  RunHost("sh", "-c \"" + command + " ; touch '" + UnixPathOf(mark) + "'\"");
  AwaitChange("the host command " + command,
              [&] { return GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES; });
  DeleteFileA(mark.c_str());
}

}  // namespace

void MakeHostLink(const std::string& windowsTarget, const std::string& windowsLink) {
  RunHostShell("ln -sfn '" + UnixPathOf(windowsTarget) + "' '" + UnixPathOf(windowsLink) + "'");
}

void MakeHostFifo(const std::string& windowsPath) { RunHostShell("mkfifo '" + UnixPathOf(windowsPath) + "'"); }

void RemoveTree(const std::string& windowsDirectory) {
  std::string unix = UnixPathOf(windowsDirectory);
  RunHost("sh", "-c \"chmod -R u+rwx " + unix + "; rm -rf " + unix + "\"");
  AwaitChange(windowsDirectory + " to go",
              [&] { return GetFileAttributesA(windowsDirectory.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

}  // namespace testing
}  // namespace zel
