// The hints of the POSIX host: host files whose names DOS cannot hold, the
// slash that began an option, and the host PATH directories that the DOS
// view leaves out.
#include <dirent.h>
#include <stdlib.h>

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

// A host entry of the directory whose name DOS cannot hold, but which the
// name `wanted` (upper case, as DOS has it) would have meant.
bool FindHiddenLongName(const std::string& hostDir, const std::string& wanted, std::string& found) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return false;
  bool hit = false;
  std::string shortWanted = host::ShortenedDosName(wanted);
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (host::IsDosName(name)) continue;
    std::string upper = host::UpperDos(name);
    if (upper == wanted || host::ShortenedDosName(upper) == shortWanted) {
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

// The host PATH directories that the DOS view leaves out of PATH, each
// with the reason: lying on no drive, or having a name DOS cannot hold.
std::string LeftOutOfPath() {
  const char* raw = getenv("PATH");
  std::string value = raw != nullptr ? raw : "";
  if (value.find_first_of(";\\") != std::string::npos) return std::string();  // given in DOS form
  std::string outside;
  std::string unnamed;
  for (const std::string& element : host::SplitAt(value, ':')) {
    std::string dos;
    if (element.empty() || element[0] != '/' || host::DosPathOfHost(element, dos)) continue;
    bool onADrive = false;
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string& root = host::DriveMapped(letter) ? host::DriveRoot(letter) : std::string();
      if (host::DriveMapped(letter) &&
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

}  // namespace

void HintFileNotFound(const NameText& name, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(name), host::Text(searchList), last);
  for (const std::string& place : places) {
    std::string hostDir = HostDirectoryOf(place);
    std::string found;
    if (hostDir.empty() || !FindHiddenLongName(hostDir, last, found)) continue;
    std::string text = JoinHost(hostDir, found) +
                       " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more";
    std::string shortened = host::ShortenedDosName(host::UpperDos(found));
    if (host::IsDosName(shortened)) text += "; rename it (to " + shortened + ", say)";
    host::WriteHintLine(text);
    return;
  }
}

void HintSlashInFileName(const NameText& writtenAs) {
  std::string name = host::Text(writtenAs);
  // The shell takes a bare backslash away: quoted, it reaches the driver.
  host::WriteHintLine(host::SlashHintText(name, "'" + host::WithBackslashes(name) + "'"));
}

void HintNameTooLong(const NameText& name) { host::WriteHintLine(host::NameTooLongText(host::Text(name))); }

void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error) {
  std::string file = host::Text(found);
  std::string text = host::ProgramNotFoundText(host::Text(program), file, LeftOutOfPath());
  if (!text.empty()) {
    host::WriteHintLine(text);
    return;
  }
  host::Resolved where = host::Resolve(file);
  text = file + (where.error == dosOk ? " (" + where.hostPath + ")" : "") + " could not be started: ";
  if (error == dosAccessDenied) {
    text += "the host does not let it run (is it executable?)";
  } else if (error == dosBadFormat) {
    text += "it is no program the host can start";
  } else if (error == dosNotEnoughMemory) {
    text += "not enough memory";
  } else {
    text += "DOS error " + std::to_string(error);
  }
  host::WriteHintLine(text);
}

}  // namespace zel
