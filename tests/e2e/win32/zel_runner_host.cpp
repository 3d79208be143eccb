// The end-to-end runner under Wine. What a POSIX host gets from the drive
// map (ZEL_DRIVES, or C: as the working directory) is made real here with
// drive links of the test's own (support/win32/wine_drives.h), and host
// paths in the environment are handed on in Windows form.
#include <windows.h>

#include <sstream>
#include <stdexcept>

#include "e2e/win32/running_zel.h"
#include "e2e/zel_runner.h"
#include "support/win32/wine_drives.h"

namespace zel {
namespace e2e {

namespace {

using testing::MapTestDrive;

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// A path of the build (ZEL_BINARY, ZEL_TOOLS_DIR) is a host path.
std::string WindowsPathOf(const std::string& path) { return path[0] == '/' ? "Z:" + path : path; }

struct Drive {
  char letter;
  std::string root;  // Windows path, backslashed
};

// The drives of ZEL_DRIVES (C: the working directory without it). Z:
// stays the host root, where the build lies, unless the map names it: then
// it comes last, and takes the host root off every drive for the run.
std::vector<Drive> DrivesOf(const ZelRun& run) {
  std::vector<Drive> drives;
  for (const auto& setting : run.environment) {
    if (setting.first != "ZEL_DRIVES") continue;
    std::stringstream entries(setting.second);
    std::string entry;
    std::vector<Drive> last;
    while (std::getline(entries, entry, ';')) {
      if (entry.size() < 3 || entry[1] != '=') continue;
      char letter = static_cast<char>(toupper(static_cast<unsigned char>(entry[0])));
      (letter == 'Z' ? last : drives).push_back({letter, Backslashed(entry.substr(2))});
    }
    drives.insert(drives.end(), last.begin(), last.end());
    return drives;
  }
  drives.push_back({'C', Backslashed(run.directory)});
  return drives;
}

// An argument as the child's C library reads it back as one item, as a
// POSIX host hands it on: in double quotes when it holds a blank or a
// quote (or nothing), with each quote and the backslashes before it
// escaped; otherwise as it stands.
std::string CommandLineItem(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string item = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    item.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    item += c;
  }
  item.append(backslashes * 2, '\\');
  return item + "\"";
}

// A path of the build as a child reaches it: on Z:, or through Wine's own
// name for the host root while Z: is another directory.
std::string Reachable(const std::string& path, bool hostRootMoved) {
  if (!hostRootMoved || path.compare(0, 2, "Z:") != 0) return path;
  return "\\\\?\\unix" + Backslashed(path.substr(2));
}

// A Windows path as the drives name it.
std::string OnDrives(const std::string& path, const std::vector<Drive>& drives) {
  std::string inside = Backslashed(path);
  for (const Drive& drive : drives) {
    const std::string& root = drive.root;
    if (inside.compare(0, root.size(), root) == 0 && (inside.size() == root.size() || inside[root.size()] == '\\')) {
      return std::string(1, drive.letter) + ":\\" + inside.substr(root.size() + (inside.size() > root.size()));
    }
  }
  return inside;
}

// A host list ("Z:\tmp\ZE1\BIN:/usr/bin") in DOS form: ';'-separated, each
// directory on the drives where it lies, the host's own under Z:.
std::string ListOf(const std::string& value, const std::vector<Drive>& drives) {
  std::vector<std::string> elements;
  std::stringstream parts(value);
  std::string part;
  while (std::getline(parts, part, ':')) {
    if (!elements.empty() && elements.back().size() == 1 && !part.empty() && (part[0] == '\\' || part[0] == '/')) {
      elements.back() += ":" + part;  // the colon of a drive letter
    } else {
      elements.push_back(part);
    }
  }
  std::string out;
  for (const std::string& element : elements) {
    if (element.empty()) continue;
    if (!out.empty()) out += ";";
    out += element[0] == '/' ? "Z:" + Backslashed(element) : OnDrives(element, drives);
  }
  return out;
}

std::string ValueFor(const std::string& name, const std::string& value, const std::vector<Drive>& drives) {
  if (name == "PATH" || name == "LIB" || name == "INCLUDE" || name == "ZEL_HOST_EXEC") return ListOf(value, drives);
  return !value.empty() && value[0] == '/' ? "Z:" + value : value;
}

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=', 1)); }

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& each : names) {
    if (_stricmp(each.c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

std::vector<char> EnvironmentBlock(const ZelRun& run, const std::vector<Drive>& drives) {
  std::vector<std::string> dropped = run.unset;
  dropped.push_back("ZEL_DRIVES");
  for (const auto& setting : run.environment) dropped.push_back(setting.first);
  std::vector<std::string> entries;
  char* strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != 0; entry += strlen(entry) + 1) {
    // The drives' own directories start at their roots.
    if (entry[0] == '=' || Listed(dropped, NameOf(entry))) continue;
    entries.push_back(entry);
  }
  FreeEnvironmentStringsA(strings);
  for (const auto& setting : run.environment) {
    // The drive map is made real as drives: the programs see Windows' own.
    if (setting.first == "ZEL_DRIVES") continue;
    entries.push_back(setting.first + "=" + ValueFor(setting.first, setting.second, drives));
  }
  std::vector<char> block;
  for (const std::string& entry : entries) block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  block.push_back(0);
  return block;
}

// The drives of the last run, which stay mapped until the next one.
std::vector<Drive> lastDrives;

}  // namespace

TempDosDirectory::TempDosDirectory() {
  // An 8.3 name, so that the DOS view can name it.
  unsigned seed = GetCurrentProcessId() * 7919u + GetTickCount();
  for (int attempt = 0; root_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a temporary directory");
    char name[32];
    snprintf(name, sizeof name, "Z:\\tmp\\ZE%06X", (seed + attempt * 104729u) & 0xFFFFFF);
    if (CreateDirectoryA(name, nullptr)) root_ = name;
  }
}

TempDosDirectory::~TempDosDirectory() {
  try {
    testing::UnmapTestDrives();
    testing::RemoveTree(root_);
  } catch (...) {
    // nothing more to do in a destructor
  }
}

void TempDosDirectory::MakeDirectory(const std::string& relative) const {
  std::string path = Backslashed(Host(relative));
  for (size_t at = root_.size() + 1; at != std::string::npos; at = path.find('\\', at + 1)) {
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryA(path.c_str(), nullptr);
}

bool TempDosDirectory::Exists(const std::string& relative) const {
  return GetFileAttributesA(Host(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool TempDosDirectory::SetModificationTime(const std::string& relative, long long hostSeconds) const {
  HANDLE file = CreateFileA(Host(relative).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  unsigned long long ticks = (static_cast<unsigned long long>(hostSeconds) + 11644473600ULL) * 10000000ULL;
  FILETIME time = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  BOOL done = SetFileTime(file, nullptr, &time, &time);
  CloseHandle(file);
  return done != 0;
}

// The programs of the build are .exe files; a copy named without an
// extension (BIN/ZEL) gets .EXE, which Windows needs to start it.
std::string TempDosDirectory::CopyIn(const std::string& hostFile, const std::string& relative) const {
  std::string from = WindowsPathOf(hostFile);
  std::string to = Host(relative);
  if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) from += ".exe";
  size_t slash = to.find_last_of("/\\");
  if (from.size() > 4 && from.compare(from.size() - 4, 4, ".exe") == 0 && to.find('.', slash + 1) == std::string::npos) {
    to += ".EXE";
  }
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) throw std::runtime_error("cannot copy " + from + " to " + to);
  return to;
}

std::string ToolDirectory(const std::string& hostDirectory) { return OnDrives(hostDirectory, lastDrives); }

PreparedRun PrepareRun(const ZelRun& run) {
  std::vector<Drive> drives = DrivesOf(run);
  lastDrives = drives;
  testing::UnmapTestDrives();
  PreparedRun prepared;
  for (const Drive& drive : drives) {
    MapTestDrive(drive.letter, drive.root);
    prepared.hostRootMoved = prepared.hostRootMoved || drive.letter == 'Z';
  }
  prepared.program = Reachable(run.program.empty() ? WindowsPathOf(ZEL_BINARY) : run.program, prepared.hostRootMoved);
  prepared.commandLine = "\"" + prepared.program + "\"";
  for (const std::string& argument : run.arguments) prepared.commandLine += " " + CommandLineItem(argument);
  prepared.environment = EnvironmentBlock(run, drives);
  prepared.directory = OnDrives(run.directory, drives);
  return prepared;
}

ZelResult RunZel(const ZelRun& run) { return RunningZel(run).Finish(); }

std::string HostLines(const std::string& lines) {
  std::string out;
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

}  // namespace e2e
}  // namespace zel
