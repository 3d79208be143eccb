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

// A long-named entry of the Windows directory that the name `wanted`
// (upper case, as DOS has it) would have meant, with its short name
// (empty when the volume keeps none).
bool FindLongName(const std::string& directory, const std::string& wanted, std::string& longName,
                  std::string& shortName) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((directory + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool hit = false;
  std::string shortWanted = host::ShortenedDosName(wanted);
  do {
    std::string name = entry.cFileName;
    if (host::IsDosName(name)) continue;
    std::string upper = host::UpperDos(name);
    if (upper == wanted || host::ShortenedDosName(upper) == shortWanted) {
      longName = name;
      shortName = entry.cAlternateFileName;
      hit = true;
    }
  } while (!hit && FindNextFileA(search, &entry));
  FindClose(search);
  return hit;
}

}  // namespace

void HintFileNotFound(const NameText& name, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(name), host::Text(searchList), last);
  for (std::string place : places) {
    if (!place.empty() && place.back() != '\\' && place.back() != ':') place += '\\';
    host::Resolved where = host::Resolve(place);
    std::string longName;
    std::string shortName;
    if (where.error != dosOk || !FindLongName(where.path, last, longName, shortName)) continue;
    std::string text = where.path + longName;
    text += shortName.empty() ? " has no short name on its volume, so DOS programs cannot see it"
                              : " is seen by DOS programs under its short name " + shortName +
                                    ": write that, or give the file an 8.3 name";
    host::WriteHintLine(text);
    return;
  }
}

void HintSlashInFileName(const NameText& writtenAs) {
  std::string name = host::Text(writtenAs);
  host::WriteHintLine(host::SlashHintText(name, host::WithBackslashes(name)));
}

void HintNameTooLong(const NameText& name) { host::WriteHintLine(host::NameTooLongText(host::Text(name))); }

void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error) {
  std::string file = host::Text(found);
  std::string text = host::ProgramNotFoundText(host::Text(program), file, std::string());
  if (!text.empty()) {
    host::WriteHintLine(text);
    return;
  }
  text = file + " could not be started: ";
  text += error == dosBadFormat ? "it is no program Windows can start" : "DOS error " + std::to_string(error);
  host::WriteHintLine(text);
}

}  // namespace zel
