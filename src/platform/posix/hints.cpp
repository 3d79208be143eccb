// The hints of the POSIX host: host files whose names DOS cannot hold, the
// slash that began an option, the host PATH directories that the DOS view
// leaves out, and host paths that lie outside the view.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/hint_texts.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/machine/dos_programs.h"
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

// The first host file, in the places a name was looked for, that one of
// the names meant but DOS cannot name: "/home/me/WORK/mylongprogram.bas is
// not in the DOS view: ...". "" when there is none.
std::string HiddenLongNameText(const std::vector<std::string>& places, const std::vector<std::string>& wanted) {
  for (const std::string& place : places) {
    std::string hostDir = HostDirectoryOf(place);
    std::string found;
    if (hostDir.empty() || !FindHiddenLongName(hostDir, wanted, found)) continue;
    std::string text = JoinHost(hostDir, found) +
                       " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more";
    std::string shortened = host::ShortenedDosName(host::UpperDos(found));
    if (host::IsDosName(shortened)) text += "; rename it (to " + shortened + ", say)";
    return text;
  }
  return std::string();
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

// A name written for the host's shell: a backslash stays only quoted.
std::string Quoted(const std::string& name) {
  return name.find('\\') == std::string::npos ? name : "'" + name + "'";
}

}  // namespace

void HintFileNotFound(const NameText& name, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(name), host::Text(searchList), last);
  std::string text = HiddenLongNameText(places, {last});
  if (!text.empty()) {
    host::WriteHintLine(text);
    return;
  }
  host::Resolved where = host::Resolve(host::Text(name));
  struct stat status;
  if (where.error == dosOk && where.exists && host::StatusOf(where, status) && S_ISDIR(status.st_mode)) {
    host::WriteHintLine(host::DirectoryNotFileText(host::Text(name), where.hostPath));
  }
}

void HintSlashInFileName(const NameText& writtenAs, bool cutThere) {
  std::string name = host::Text(writtenAs);
  host::WriteHintLine(host::SlashHintText(name, cutThere, Quoted));
}

void HintNoExtensionAdded(const NameText& name) {
  host::WriteHintLine(host::NoExtensionText(host::Text(name), Quoted));
}

void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error) {
  std::string file = host::Text(found);
  if (file.empty()) {
    std::string name = host::Text(program);
    std::vector<std::string> wanted;
    std::vector<std::string> places = host::ProgramPlaces(name, wanted);
    std::string text = HiddenLongNameText(places, wanted);
    host::WriteHintLine(text.empty() ? host::ProgramNotFoundText(name, LeftOutOfPath()) : text);
    return;
  }
  std::string text = host::BatchWithoutInterpreterText(file);
  if (!text.empty()) {
    host::WriteHintLine(text);
    return;
  }
  // A DOS program that the machine could not load: the machine has said
  // what is wrong with the file.
  if ((error == dosBadFormat || error == dosNotEnoughMemory) && IsDosProgram(found)) return;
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

void HintIncludeNotFollowed(const DosName& source, const NameText& include, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(include), host::Text(searchList), last);
  std::string text = HiddenLongNameText(places, {last});
  if (text.empty()) return;
  host::WriteHintLine(host::IncludeNotFollowedText(host::Text(source), host::Text(include), text));
}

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
