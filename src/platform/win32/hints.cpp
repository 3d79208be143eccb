// The hints of the Windows host: long names whose short form the user did
// not write, the slash that began an option, and where a program was
// looked for.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/common/hint_texts.h"
#include "platform/dos_services.h"
#include "platform/hints.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

// A long-named entry of the Windows directory that one of the names
// `wanted` (upper case, as DOS has them) would have meant, with its short
// name (empty when the volume keeps none).
bool FindLongName(const std::string& directory, const std::vector<std::string>& wanted, std::string& longName,
                  std::string& shortName) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((directory + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool hit = false;
  do {
    std::string name = entry.cFileName;
    if (host::IsDosName(name) || name == "." || name == "..") continue;
    std::string upper = host::UpperDos(name);
    for (const std::string& want : wanted) {
      if (upper == want || host::ShortenedDosName(upper) == host::ShortenedDosName(want)) hit = true;
    }
    if (hit) {
      longName = name;
      shortName = entry.cAlternateFileName;
    }
  } while (!hit && FindNextFileA(search, &entry));
  FindClose(search);
  return hit;
}

// The first long-named file in the places that one of the names meant,
// with the short name DOS programs see; "" when there is none.
std::string LongNameText(const std::vector<std::string>& places, const std::vector<std::string>& wanted) {
  for (std::string place : places) {
    if (!place.empty() && place.back() != '\\' && place.back() != ':') place += '\\';
    host::Resolved where = host::Resolve(place);
    std::string longName;
    std::string shortName;
    if (where.error != dosOk || !FindLongName(where.path, wanted, longName, shortName)) continue;
    std::string text = where.path + longName;
    text += shortName.empty() ? " has no short name on its volume, so DOS programs cannot see it"
                              : " is seen by DOS programs under its short name " + shortName +
                                    ": write that, or give the file an 8.3 name";
    return text;
  }
  return std::string();
}

// The command interpreter takes names as they are: no quoting.
std::string AsWritten(const std::string& name) { return name; }

}  // namespace

void HintFileNotFound(const NameText& name, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(name), host::Text(searchList), last);
  std::string text = LongNameText(places, {last});
  if (!text.empty()) {
    host::WriteHintLine(text);
    return;
  }
  host::Resolved where = host::Resolve(host::Text(name));
  uint8_t attributes = 0;
  if (where.error == dosOk && host::Attributes(where.path, attributes) && (attributes & attrDirectory) != 0) {
    host::WriteHintLine(host::DirectoryNotFileText(host::Text(name), where.path));
  }
}

void HintSlashInFileName(const NameText& writtenAs, bool cutThere) {
  host::WriteHintLine(host::SlashHintText(host::Text(writtenAs), cutThere, AsWritten));
}

void HintNoExtensionAdded(const NameText& name) {
  host::WriteHintLine(host::NoExtensionText(host::Text(name), AsWritten));
}

void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error) {
  std::string file = host::Text(found);
  if (file.empty()) {
    std::vector<std::string> names;
    std::vector<std::string> places = host::ProgramPlaces(host::Text(program), names);
    std::string text = LongNameText(places, names);
    host::WriteHintLine(text.empty() ? host::ProgramNotFoundText(host::Text(program), std::string()) : text);
    return;
  }
  std::string text = host::BatchWithoutInterpreterText(file);
  if (text.empty()) {
    text = file + " could not be started: ";
    text += error == dosBadFormat ? "it is no program Windows can start" : "DOS error " + std::to_string(error);
  }
  host::WriteHintLine(text);
}

void HintIncludeNotFollowed(const DosName& source, const NameText& include, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(include), host::Text(searchList), last);
  std::string text = LongNameText(places, {last});
  if (text.empty()) return;
  host::WriteHintLine(host::IncludeNotFollowedText(host::Text(source), host::Text(include), text));
}

void HintHostPathNotInView(const LineText& written) {
  host::WriteHintLine(host::Text(written) +
                      " has no DOS name: a name on its way has no short form, or the path is longer than the 79 "
                      "bytes DOS allows");
}

}  // namespace zel
