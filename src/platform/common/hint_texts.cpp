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

bool HasExtension(const std::string& name) { return name.find('.', DirectoryPartLength(name)) != std::string::npos; }

}  // namespace

void WriteHintLine(const std::string& text) {
  std::string line = std::string(MessagePrefix()) + ": " + text + ErrorLineEnd();
  WriteStandardError(line.data(), static_cast<uint16_t>(line.size() > 0xFFFF ? 0xFFFF : line.size()));
}

std::string WithBackslashes(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

std::string SlashHintText(const std::string& writtenAs, bool cutThere) {
  std::string text = "\"/\" starts an option and \"\\\" separates directories: ";
  std::string written = ForTheShell(WithBackslashes(writtenAs));
  if (!cutThere) {
    // "./MAIN.ASM": the current directory needs no name at all.
    std::string plain = writtenAs.compare(0, 2, "./") == 0 ? writtenAs.substr(2) : std::string();
    bool plainWorks = !plain.empty() && plain.find('/') == std::string::npos;
    return text + writtenAs + " names no file; write " + (plainWorks ? ForTheShell(plain) + " or " : "") + written;
  }
  size_t slash = writtenAs.find('/');
  std::string first = writtenAs.substr(0, slash);
  std::string rest = slash == std::string::npos ? std::string() : writtenAs.substr(slash);
  return text + writtenAs + " was read as " + first + " and the option " + rest +
         "; to name a file in a directory, write " + written;
}

std::string NoExtensionText(const std::string& name) {
  // The first component that holds a dot.
  std::string part;
  for (size_t start = 0; part.empty();) {
    size_t stop = name.find_first_of("\\:", start);
    std::string piece = name.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    if (piece.find('.') != std::string::npos) part = piece;
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  return name + " was looked for as it stands: a name with a dot in it (here in " + part +
         ") gets no .BAS; write " + ForTheShell(name + ".BAS");
}

std::string DirectoryNotFileText(const std::string& name, const std::string& hostPath) {
  return name + " is a directory (" + hostPath + "), not a file: name a file in it, as " + name + "\\PROG.BAS";
}

std::string ProgramNotFoundText(const std::string& program, const std::string& afterSearch) {
  // A name found nowhere goes to the command interpreter, unless it was
  // written with an extension (dosrun's).
  std::string comspec = Text(GetEnvironment("COMSPEC"));
  std::string interpreter = comspec.empty() || HasExtension(program)
                                ? std::string()
                                : "; the command interpreter " + comspec + ", which gets the names found nowhere, "
                                  "could not be started";
  std::string base = BaseName(program);
  std::string where = program.substr(0, DirectoryPartLength(program));
  // A file named whole, with its directory and extension, is not there.
  if (!where.empty() && HasExtension(program)) return "there is no file " + program;
  std::string text = program + " was looked for";
  if (!HasExtension(program)) text += " as " + base + ".COM, " + base + ".EXE and " + base + ".BAT";
  // A name with a directory or drive part is looked for only there.
  if (!where.empty()) return text + " in " + where + interpreter;
  text += " in " + Text(CurrentDirectory());
  std::string path = Text(GetEnvironment("PATH"));
  text += path.empty() ? ", and PATH is empty" : ", then along PATH (" + path + ")";
  return text + afterSearch + interpreter;
}

std::string BatchWithoutInterpreterText(const std::string& found) {
  if (found.size() <= 4 || found.compare(found.size() - 4, 4, ".BAT") != 0) return std::string();
  std::string comspec = Text(GetEnvironment("COMSPEC"));
  return found + " is a batch file, and " +
         (comspec.empty() ? std::string("COMSPEC names no command interpreter to run it")
                          : "the command interpreter " + comspec + " could not be started");
}

std::string IncludeNotFollowedText(const std::string& source, const std::string& include, const std::string& why) {
  return source + " is built on every run: its include " + include + " cannot be followed, since " + why;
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

std::vector<std::string> ProgramPlaces(const std::string& program, std::vector<std::string>& names) {
  std::string directory = program.substr(0, DirectoryPartLength(program));
  std::string last = UpperDos(program.substr(directory.size()));
  names.clear();
  if (HasExtension(program)) {
    names.push_back(last);
  } else {
    for (const char* extension : {".COM", ".EXE", ".BAT"}) names.push_back(last + extension);
  }
  std::vector<std::string> places = {directory};
  if (!directory.empty()) return places;
  // The search ends at the first empty element, as the program search's.
  for (const std::string& element : SplitAt(Text(GetEnvironment("PATH")), ';')) {
    if (element.empty()) break;
    places.push_back(element);
  }
  return places;
}

}  // namespace host

}  // namespace zel
