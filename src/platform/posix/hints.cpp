// What the POSIX host adds to the hints: host files whose names DOS cannot
// hold, the host PATH directories that the DOS view leaves out, the shell's
// quoting, why a program did not start, and host paths outside the view.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/hint_texts.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/posix/host.h"

namespace zel {

namespace {

// The host directory of a DOS directory ("" is the current one), or "".
std::string HostDirectoryOf(const std::string& dosDirectory) {
  std::string dir = dosDirectory;
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  host::Resolved where = host::Resolve(dir);
  if (where.error != dosOk || !where.exists) return std::string();
  return where.hostPath;
}

// A host entry of the directory whose name DOS cannot hold, but which one
// of the names `wanted` (upper case, as DOS has them) would have meant.
bool FindHiddenLongName(const std::string& hostDir, const std::vector<std::string>& wanted, std::string& found) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return false;
  bool hit = false;
  std::vector<std::string> shortWanted;
  for (const std::string& name : wanted) shortWanted.push_back(host::ShortenedDosName(name));
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // "." and ".." are no names a file could have.
    if (host::IsDosName(name) || name == "." || name == "..") continue;
    std::string upper = host::UpperDos(name);
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (upper != wanted[i] && host::ShortenedDosName(upper) != shortWanted[i]) continue;
      if (!hit || name < found) found = name;  // byte order, as lookups have it
      hit = true;
    }
  }
  closedir(dir);
  return hit;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return (dir == "/" ? std::string() : dir) + "/" + name;
}

}  // namespace

namespace host {

std::string HiddenNameText(const std::vector<std::string>& places, const std::vector<std::string>& names) {
  for (const std::string& place : places) {
    std::string hostDir = HostDirectoryOf(place);
    std::string found;
    if (hostDir.empty() || !FindHiddenLongName(hostDir, names, found)) continue;
    std::string text = JoinHost(hostDir, found) +
                       " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more";
    std::string shortened = ShortenedDosName(UpperDos(found));
    if (IsDosName(shortened)) text += "; rename it (to " + shortened + ", say)";
    return text;
  }
  return std::string();
}

bool NamesDirectory(const std::string& dosName, std::string& hostPath) {
  Resolved where = Resolve(dosName);
  struct stat status;
  if (where.error != dosOk || !where.exists || !StatusOf(where, status) || !S_ISDIR(status.st_mode)) return false;
  hostPath = where.hostPath;
  return true;
}

// The shell takes a bare backslash away: quoted, it reaches the driver.
std::string ForTheShell(const std::string& name) {
  return name.find('\\') == std::string::npos ? name : "'" + name + "'";
}

// The host PATH directories that the DOS view leaves out of PATH, each
// with the reason: lying on no drive, or having a name DOS cannot hold.
std::string PathLeftOut() {
  const char* raw = getenv("PATH");
  std::string value = raw != nullptr ? raw : "";
  if (value.find_first_of(";\\") != std::string::npos) return std::string();  // given in DOS form
  std::string outside;
  std::string unnamed;
  for (const std::string& element : SplitAt(value, ':')) {
    std::string dos;
    if (element.empty() || element[0] != '/' || DosPathOfHost(element, dos)) continue;
    bool onADrive = false;
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string& root = DriveMapped(letter) ? DriveRoot(letter) : std::string();
      if (DriveMapped(letter) &&
          (root.empty() || (element.compare(0, root.size(), root) == 0 &&
                            (element.size() == root.size() || element[root.size()] == '/')))) {
        onADrive = true;
      }
    }
    std::string& list = onADrive ? unnamed : outside;
    list += (list.empty() ? "" : " ") + element;
  }
  std::string text;
  if (!outside.empty()) text += "; the host PATH directories " + outside + " lie outside the mapped drives";
  if (!unnamed.empty()) text += "; the host PATH directories " + unnamed + " have names DOS cannot hold";
  return text;
}

std::string StartFailureText(const std::string& file, uint16_t error) {
  Resolved where = Resolve(file);
  std::string text = file + (where.error == dosOk ? " (" + where.hostPath + ")" : "") + " could not be started: ";
  if (error == dosAccessDenied) return text + "the host does not let it run (is it executable?)";
  if (error == dosBadFormat) return text + "it is no program the host can start";
  if (error == dosNotEnoughMemory) return text + "not enough memory";
  return text + "DOS error " + std::to_string(error);
}

}  // namespace host

void HintHostPathNotInView(const LineText& written) {
  std::string path = host::Text(written);
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return;
    absolute = std::string(cwd) + "/" + path;
  }
  host::WriteHintLine(path + " " + host::WhyNotInView(absolute));
}

}  // namespace zel
