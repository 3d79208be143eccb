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
void RunHost(const std::string& program, const std::string& arguments) {
  std::string commandLine = program + " " + arguments;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child;
  std::string path = "Z:\\bin\\" + program;
  if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    throw std::runtime_error("cannot run " + commandLine);
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) {
  using UnixName = char* (*)(const WCHAR*);
  static UnixName convert =
      reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name"));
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
  if (letter == 'C') {
    for (const char* system : {"windows", "users"}) {
      RunHost("ln", "-sfn " + Prefix() + "/drive_c/" + system + " " + target + "/" + system);
    }
  }
  RunHost("ln", "-sfn " + target + " " + DriveLink(letter));
  mappedLetters.push_back(letter);
  std::string root = std::string(1, letter) + ":\\";
  DWORD attributes = GetFileAttributesA(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("drive " + root + " was not mapped");
}

void UnmapTestDrives() {
  for (char letter : mappedLetters) {
    if (letter == 'C') {
      RunHost("ln", "-sfn ../drive_c " + DriveLink('C'));
    } else {
      RunHost("rm", "-f " + DriveLink(letter));
    }
  }
  mappedLetters.clear();
}

void RemoveTree(const std::string& windowsDirectory) {
  RunHost("chmod", "-R u+rwx " + UnixPathOf(windowsDirectory));
  RunHost("rm", "-rf " + UnixPathOf(windowsDirectory));
}

}  // namespace testing
}  // namespace zel
