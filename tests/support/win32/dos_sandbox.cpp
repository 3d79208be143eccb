// The sandbox under Wine: a temporary directory below the host's /tmp, and
// the drives a test asks for made real with drive links of its own (see
// wine_drives.h), since Windows has no drive map of the driver's.
#include "support/dos_sandbox.h"

#include <stdlib.h>
#include <windows.h>

#include <sstream>
#include <stdexcept>

#include "host.h"
#include "support/win32/wine_drives.h"

namespace zel {
namespace testing {

namespace {

std::string WindowsDirectory() {
  char cwd[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  return n > 0 && n < sizeof cwd ? std::string(cwd, n) : std::string("Z:\\");
}

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

FILETIME FileTimeOf(long long hostSeconds) {
  unsigned long long ticks = (static_cast<unsigned long long>(hostSeconds) + 11644473600ULL) * 10000000ULL;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

void SetTimes(const std::string& path, long long hostSeconds) {
  HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  FILETIME time = FileTimeOf(hostSeconds);
  BOOL done = SetFileTime(file, nullptr, &time, &time);
  CloseHandle(file);
  if (!done) throw std::runtime_error("cannot set the time of " + path);
}

}  // namespace

DosSandbox::DosSandbox() {
  previousDirectory_ = WindowsDirectory();
  // An 8.3 name, so that the DOS view can name it.
  unsigned seed = GetCurrentProcessId() * 7919u + GetTickCount();
  for (int attempt = 0; root_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a sandbox directory");
    char name[32];
    snprintf(name, sizeof name, "Z:\\tmp\\ZT%06X", (seed + attempt * 104729u) & 0xFFFFFF);
    if (CreateDirectoryA(name, nullptr)) root_ = name;
  }
  if (!SetCurrentDirectoryA(root_.c_str())) throw std::runtime_error("cannot enter " + root_);
}

DosSandbox::~DosSandbox() {
  SetCurrentDirectoryA(previousDirectory_.c_str());
  try {
    UnmapTestDrives();
    RemoveTree(root_);
  } catch (...) {
    // nothing more to do in a destructor
  }
}

void DosSandbox::MakeDirectory(const std::string& relative) const {
  std::string path = Backslashed(Host(relative));
  for (size_t at = root_.size() + 1; at != std::string::npos; at = path.find('\\', at + 1)) {
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryA(path.c_str(), nullptr);
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw std::runtime_error("mkdir failed: " + relative);
  }
}

bool DosSandbox::Exists(const std::string& relative) const {
  return GetFileAttributesA(Host(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DosSandbox::SetAge(const std::string& relative, long secondsFromNow) const {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  long long seconds = static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
  SetTimes(Host(relative), seconds + secondsFromNow);
}

void DosSandbox::SetModificationTime(const std::string& relative, long hostSeconds) const {
  SetTimes(Host(relative), hostSeconds);
}

// The value is the hexadecimal text that Wine keeps ("0x2"): the hidden
// and system bits become the file's attributes.
void DosSandbox::SetDosAttributes(const std::string& relative, const std::string& value) const {
  unsigned long bits = strtoul(value.c_str(), nullptr, 16) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  DWORD attributes = GetFileAttributesA(Host(relative).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !SetFileAttributesA(Host(relative).c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) | bits)) {
    throw std::runtime_error("cannot set the attributes of " + relative);
  }
}

void DosSandbox::MakeReadOnly(const std::string& relative) const {
  DWORD attributes = GetFileAttributesA(Host(relative).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !SetFileAttributesA(Host(relative).c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_READONLY)) {
    throw std::runtime_error("cannot make " + relative + " read-only");
  }
}

void DosSandbox::InstallTool(const std::string& tool, const std::string& relative) const {
  std::string from = std::string(ZEL_TOOLS_DIR) + "/" + tool + ".exe";
  if (!CopyFileA(from.c_str(), Host(relative).c_str(), FALSE)) throw std::runtime_error("cannot install " + tool);
}

// `drives` is "C=dir;D=dir" as on a POSIX host; each drive named is made
// real. Without it, C: is the directory the view starts in.
void DosSandbox::StartDos(const std::string& drives, const std::string& relative) const {
  std::string start = relative.empty() ? root_ : Host(relative);
  UnmapTestDrives();
  std::vector<std::pair<char, std::string>> mapped;
  if (drives.empty()) {
    mapped.push_back({'C', start});
  } else {
    std::stringstream entries(drives);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
      if (entry.size() < 3 || entry[1] != '=') throw std::runtime_error("bad drive entry " + entry);
      char letter = static_cast<char>(toupper(static_cast<unsigned char>(entry[0])));
      if (letter != 'Z') mapped.push_back({letter, entry.substr(2)});
    }
  }
  std::string current;
  for (const auto& drive : mapped) {
    MapTestDrive(drive.first, drive.second);
    std::string variable = std::string("=") + drive.first + ":";
    SetEnvironmentVariableA(variable.c_str(), nullptr);  // the drive starts at its root
    std::string root = Backslashed(drive.second);
    std::string inside = Backslashed(start);
    if (current.empty() && inside.compare(0, root.size(), root) == 0 &&
        (inside.size() == root.size() || inside[root.size()] == '\\')) {
      current = std::string(1, drive.first) + ":\\" + inside.substr(root.size() + (inside.size() > root.size()));
    }
  }
  if (current.empty()) current = Backslashed(start);
  if (!SetCurrentDirectoryA(current.c_str())) throw std::runtime_error("cannot enter " + current);
  char name[] = "zel";
  char* argv[] = {name, nullptr};
  std::string error;
  if (!host::StartHost(1, argv, error)) throw std::runtime_error(error);
}

}  // namespace testing
}  // namespace zel
