// What the Windows host adds to the hints: long names whose short form the
// user did not write, and why a program did not start.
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

}  // namespace

namespace host {

// The long name, and the short name DOS programs see it under.
std::string HiddenNameText(const std::vector<std::string>& places, const std::vector<std::string>& names) {
  for (std::string place : places) {
    if (!place.empty() && place.back() != '\\' && place.back() != ':') place += '\\';
    Resolved where = Resolve(place);
    std::string longName;
    std::string shortName;
    if (where.error != dosOk || !FindLongName(where.path, names, longName, shortName)) continue;
    std::string text = where.path + longName;
    text += shortName.empty() ? " has no short name on its volume, so DOS programs cannot see it"
                              : " is seen by DOS programs under its short name " + shortName +
                                    ": write that, or give the file an 8.3 name";
    return text;
  }
  return std::string();
}

bool NamesDirectory(const std::string& dosName, std::string& hostPath) {
  Resolved where = Resolve(dosName);
  uint8_t attributes = 0;
  if (where.error != dosOk || !Attributes(where.path, attributes) || (attributes & attrDirectory) == 0) return false;
  hostPath = where.path;
  return true;
}

// The command interpreter takes names as they are: no quoting.
std::string ForTheShell(const std::string& name) { return name; }

// Windows' PATH is DOS's own: the view leaves nothing out.
std::string PathLeftOut() { return std::string(); }

std::string StartFailureText(const std::string& file, uint16_t error) {
  return file + " could not be started: " +
         (error == dosBadFormat ? std::string("it is no program Windows can start")
                                : "DOS error " + std::to_string(error));
}

}  // namespace host

void HintHostPathNotInView(const LineText& written) {
  host::WriteHintLine(host::Text(written) +
                      " has no DOS name: a name on its way has no short form, or the path is longer than the 79 "
                      "bytes DOS allows");
}

}  // namespace zel
