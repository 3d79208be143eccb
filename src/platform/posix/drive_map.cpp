// The drive map and the state of the DOS view: which host directory each
// drive stands for, each drive's current directory, the current drive.
//
// ZEL_DRIVES ("C=/srv/dos;D=/mnt/src") names all the drives when it is set.
// Otherwise drive C: is the host working directory at start-up and Z: the
// host root, as a DOS emulator mounts a project and as Wine maps "/".
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

struct Drive {
  bool mapped = false;
  std::string root;      // as given, made absolute and tidy
  std::string realRoot;  // with links resolved
  std::string directory = "\\";
};

struct HostState {
  Drive drives[26];
  uint8_t currentDrive = 'C';
  std::vector<std::string> arguments;
  std::vector<std::string> argumentTails;
  std::string programPath;
  bool standardOutputClosed = false;
};

HostState state;

// The drive of a letter. A DOS name may put any byte before its colon
// ("1:X"); such a drive is never mapped and stands at its root.
Drive& DriveOf(uint8_t letter) {
  static Drive none;
  if (letter < 'A' || letter > 'Z') {
    none = Drive();
    return none;
  }
  return state.drives[letter - 'A'];
}

// Resolves "." and ".." and doubled slashes of an absolute host path.
std::string TidyHostPath(const std::string& path) {
  std::vector<std::string> parts;
  for (const std::string& part : SplitAt(path, '/')) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out;  // "" is the host root
}

// The path with links resolved, in the tidy form ("" is the root); the
// path itself when it cannot be resolved.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.empty() ? "/" : path.c_str(), buffer) == nullptr) return path;
  return TidyHostPath(buffer);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.empty() ? "/" : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MapDrive(uint8_t letter, const std::string& hostDir, std::string& error) {
  if (hostDir.empty() || hostDir[0] != '/') {
    error = "ZEL_DRIVES: drive " + std::string(1, static_cast<char>(letter)) +
            ": must name an absolute host directory";
    return false;
  }
  std::string tidy = TidyHostPath(hostDir);
  if (!IsDirectory(tidy)) {
    error = "ZEL_DRIVES: " + hostDir + " is not a directory";
    // "C=/a:D=/b": the separator of host lists, where the map wants ";".
    size_t colon = hostDir.find(':');
    if (colon != std::string::npos && hostDir.size() > colon + 2 && hostDir[colon + 2] == '=') {
      std::string mended = hostDir;
      for (size_t at = colon; at != std::string::npos; at = mended.find(':', at + 1)) {
        if (mended.size() > at + 2 && mended[at + 2] == '=') mended[at] = ';';
      }
      error += "; drives are separated by \";\": " + std::string(1, static_cast<char>(letter)) + "=" + mended;
    }
    return false;
  }
  Drive& drive = DriveOf(letter);
  drive.mapped = true;
  drive.root = tidy;
  drive.realRoot = RealPath(tidy);
  drive.directory = "\\";
  return true;
}

bool ParseDriveMap(const char* text, std::string& error) {
  for (const std::string& entry : SplitAt(text, ';')) {
    if (entry.empty()) continue;
    char letter = entry[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (entry.size() < 3 || letter < 'A' || letter > 'Z' || entry[1] != '=') {
      error = "ZEL_DRIVES: \"" + entry + "\" is not of the form LETTER=/host/directory";
      return false;
    }
    if (!MapDrive(static_cast<uint8_t>(letter), entry.substr(2), error)) return false;
  }
  return true;
}

// The part of `path` below `root`, or false when root is no prefix of it.
bool BelowRoot(const std::string& path, const std::string& root, std::string& rest) {
  if (path.compare(0, root.size(), root) != 0) return false;
  if (path.size() > root.size() && path[root.size()] != '/') return false;
  rest = path.substr(root.size());
  return true;
}

// The drive whose host directory is the longest prefix of the path.
bool FindDrive(const std::string& path, uint8_t& letter, std::string& rest) {
  size_t best = 0;
  bool found = false;
  for (uint8_t l = 'A'; l <= 'Z'; ++l) {
    const Drive& drive = DriveOf(l);
    if (!drive.mapped) continue;
    for (const std::string* root : {&drive.root, &drive.realRoot}) {
      std::string below;
      if (BelowRoot(path, *root, below) && (!found || root->size() + 1 > best)) {
        best = root->size() + 1;
        letter = l;
        rest = below;
        found = true;
      }
    }
  }
  return found;
}

// The DOS form of a host path, whatever its length, before any test that
// it leads back to the same file.
bool DosFormOfHost(const std::string& tidy, std::string& dos) {
  uint8_t letter = 0;
  std::string rest;
  if (!FindDrive(tidy, letter, rest) && !FindDrive(RealPath(tidy), letter, rest)) return false;
  dos = std::string(1, static_cast<char>(letter)) + ":";
  for (const std::string& part : SplitAt(rest, '/')) {
    if (part.empty()) continue;
    if (!IsDosName(part)) return false;
    dos += "\\" + UpperDos(part);
  }
  if (dos.size() == 2) dos += "\\";
  return true;
}

// A closed standard stream would let the next open file take its number;
// keep the number taken, and remember that output there must fail.
void GuardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int spare = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (spare >= 0 && spare != fd) {
      dup2(spare, fd);
      close(spare);
    }
    if (fd == 1) state.standardOutputClosed = true;
  }
}

// The drives of the view, as "C: is /srv/dos, D: is /mnt/src".
std::string DrivesText() {
  std::string text;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    const Drive& drive = DriveOf(letter);
    if (!drive.mapped) continue;
    text += (text.empty() ? "" : ", ") + std::string(1, static_cast<char>(letter)) + ": is " +
            (drive.root.empty() ? std::string("/") : drive.root);
  }
  return text;
}

}  // namespace

std::string WhyNotInView(const std::string& hostPath) {
  std::string tidy = TidyHostPath(hostPath);
  uint8_t letter = 0;
  std::string rest;
  if (!FindDrive(tidy, letter, rest) && !FindDrive(RealPath(tidy), letter, rest)) {
    return "lies on none of the drives that ZEL_DRIVES maps (" + DrivesText() + ")";
  }
  std::vector<std::string> parts = SplitAt(rest, '/');
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty() || IsDosName(part)) continue;
    std::string text = "has no DOS name: \"" + part +
                       "\" is no 8.3 name (DOS names have at most 8 characters, a dot and 3 more)";
    std::string shortened = ShortenedDosName(UpperDos(part));
    if (i + 1 == parts.size() && IsDosName(shortened)) text += "; rename it (to " + shortened + ", say)";
    return text;
  }
  std::string dos;
  if (DosFormOfHost(tidy, dos) && dos.size() > maxDosPath) {
    return "is " + dos + " to DOS, longer than the " + std::to_string(maxDosPath) + " bytes DOS allows";
  }
  return "has no DOS name of its own: " + dos + " names another entry";
}

namespace {

// Why the DOS view has no current directory for the host working
// directory; "" when it has one.
std::string WorkingDirectoryError(const std::string& cwd, const std::string& hostCwd) {
  std::string dos;
  // Deeper, no file in it could be named: its directory part would pass
  // DOS's limit.
  if (DosFormOfHost(hostCwd, dos) && dos.size() >= maxDosDirectoryPart) {
    return "The working directory " + cwd + " is " + dos + " to DOS, longer than the " +
           std::to_string(maxDosDirectoryPart - 1) + " bytes DOS allows (see ZEL_DRIVES)";
  }
  if (DosPathOfHost(hostCwd, dos)) return std::string();
  std::string why = WhyNotInView(hostCwd);
  return "The working directory " + cwd + " " + why +
         (why.find("ZEL_DRIVES") == std::string::npos ? " (see ZEL_DRIVES)" : "");
}

}  // namespace

bool StartHost(int argc, char** argv, std::string& error) {
  state = HostState();
  ResetProcessState();
  ResetTextFiles();
  ForgetTranslations();
  ForgetHostDirectory();
  ForgetListings();
  ForgetLastFoundFile();
  GuardStandardStreams();
  state.arguments = SplitArguments(argc, argv);
  state.argumentTails = ArgumentTails(argc, argv);
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  state.programPath = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();

  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    error = "Can't find the current directory";
    return false;
  }
  std::string hostCwd = TidyHostPath(cwd);
  const char* map = getenv("ZEL_DRIVES");
  if (map != nullptr && map[0] != 0) {
    if (!ParseDriveMap(map, error)) return false;
  } else {
    if (!MapDrive('Z', "/", error) || !MapDrive('C', hostCwd.empty() ? "/" : hostCwd, error)) return false;
  }

  error = WorkingDirectoryError(cwd, hostCwd);
  if (!error.empty()) return false;
  std::string dos;
  DosPathOfHost(hostCwd, dos);
  state.currentDrive = static_cast<uint8_t>(dos[0]);
  std::string directory = dos.substr(2);
  DriveOf(state.currentDrive).directory = directory;
  return true;
}

bool DriveMapped(uint8_t letter) {
  return letter >= 'A' && letter <= 'Z' && DriveOf(letter).mapped;
}

const std::string& DriveRoot(uint8_t letter) { return DriveOf(letter).root; }

bool WithinDrives(const std::string& realPath) {
  std::string rest;
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    const Drive& drive = DriveOf(letter);
    if (drive.mapped && BelowRoot(realPath, drive.realRoot, rest)) return true;
  }
  return false;
}

bool DosPathOfHost(const std::string& hostPath, std::string& dosPath) {
  if (hostPath.empty() || hostPath[0] != '/') return false;
  std::string tidy = TidyHostPath(hostPath);
  std::string dos;
  if (!DosFormOfHost(tidy, dos) || dos.size() > 79) return false;
  // An existing entry must be the one that the DOS name leads back to (a
  // directory may hold PROG.BAS and prog.bas; only one of them is in view).
  struct stat want;
  if (stat(tidy.empty() ? "/" : tidy.c_str(), &want) == 0) {
    uint8_t savedDrive = state.currentDrive;
    Resolved back = Resolve(dos);
    state.currentDrive = savedDrive;
    struct stat got;
    if (!back.exists || stat(back.hostPath.c_str(), &got) != 0 || got.st_dev != want.st_dev ||
        got.st_ino != want.st_ino) {
      return false;
    }
  }
  dosPath = dos;
  return true;
}

uint8_t CurrentDrive() { return state.currentDrive; }
void SetCurrentDrive(uint8_t letter) { state.currentDrive = letter; }
const std::string& DriveDirectoryOf(uint8_t letter) { return DriveOf(letter).directory; }
void SetDriveDirectory(uint8_t letter, const std::string& dir) { DriveOf(letter).directory = dir; }
const std::vector<std::string>& Arguments() { return state.arguments; }
const std::vector<std::string>& ArgumentTails() { return state.argumentTails; }
const std::string& ProgramPath() { return state.programPath; }
bool StandardOutputWasClosed() { return state.standardOutputClosed; }

}  // namespace host
}  // namespace zel
