#include "platform/common/hint_texts.h"

#include "platform/common/dos_names.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/standard_error.h"

namespace zel {
namespace host {

namespace {

// The name's directory part: up to its last backslash or colon.
size_t DirectoryPartLength(const std::string& name) {
  size_t last = name.find_last_of("\\:");
  return last == std::string::npos ? 0 : last + 1;
}

// The name without its directory part and extension, for the candidates.
std::string BaseName(const std::string& name) {
  size_t start = DirectoryPartLength(name);
  size_t dot = name.find('.', start);
  return name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

}  // namespace

void WriteHintLine(const std::string& text) {
  std::string line = "zel: " + text + ErrorLineEnd();
  WriteStandardError(line.data(), static_cast<uint16_t>(line.size() > 0xFFFF ? 0xFFFF : line.size()));
}

std::string WithBackslashes(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

std::string SlashHintText(const std::string& writtenAs, const std::string& backslashWritten) {
  size_t slash = writtenAs.find('/');
  std::string first = writtenAs.substr(0, slash);
  std::string rest = slash == std::string::npos ? std::string() : writtenAs.substr(slash);
  return "\"/\" starts an option and \"\\\" separates directories: " + writtenAs + " was read as " + first +
         " and the option " + rest + "; to name a file in a directory, write " + backslashWritten;
}

std::string ProgramNotFoundText(const std::string& program, const std::string& found,
                                const std::string& afterSearch) {
  std::string comspec = Text(GetEnvironment("COMSPEC"));
  std::string interpreter = comspec.empty() ? std::string("COMSPEC names no command interpreter to pass it to")
                                            : "the command interpreter " + comspec + " could not be started";
  if (found.size() > 4 && found.compare(found.size() - 4, 4, ".BAT") == 0) {
    return found + " is a batch file, and " + (comspec.empty() ? "COMSPEC names no command interpreter to run it" : interpreter);
  }
  if (!found.empty()) return std::string();
  std::string base = BaseName(program);
  std::string where = program.substr(0, DirectoryPartLength(program));
  std::string text = program + " was looked for as " + base + ".COM, " + base + ".EXE and " + base + ".BAT";
  // A name with a directory or drive part is looked for only there.
  if (!where.empty()) return text + " in " + where + "; " + interpreter;
  text += " in " + Text(CurrentDirectory());
  std::string path = Text(GetEnvironment("PATH"));
  text += path.empty() ? ", and PATH is empty" : ", then along PATH (" + path + ")";
  return text + afterSearch + "; " + interpreter;
}

std::string NameTooLongText(const std::string& name) {
  return "the name " + name + " is longer than the 79 bytes a DOS name may have (it is shown as far as it was "
         "kept): DOS has no such name, and it is never cut into another one";
}

std::vector<std::string> PlacesLookedIn(const std::string& wanted, const std::string& searchList,
                                        std::string& last) {
  size_t end = wanted.find_last_of("\\:");
  std::string directory = end == std::string::npos ? std::string() : wanted.substr(0, end + 1);
  last = UpperDos(wanted.substr(directory.size()));
  std::vector<std::string> places = {directory};
  for (const std::string& element : SplitAt(searchList, ';')) {
    if (!element.empty()) places.push_back(element + (directory.empty() ? "" : "\\" + directory));
  }
  return places;
}

}  // namespace host
}  // namespace zel
