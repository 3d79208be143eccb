// The hints that every host which gives hints words alike, over what each
// host knows of its own (hint_texts.h).
#include "platform/hints.h"

#include <string>
#include <vector>

#include "platform/common/hint_texts.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_programs.h"

namespace zel {

void HintFileNotFound(const NameText& name, const LineText& searchList) {
  std::string last;
  std::vector<std::string> places = host::PlacesLookedIn(host::Text(name), host::Text(searchList), last);
  std::string text = host::HiddenNameText(places, {last});
  std::string directory;
  if (text.empty() && host::NamesDirectory(host::Text(name), directory)) {
    text = host::DirectoryNotFileText(host::Text(name), directory);
  }
  if (!text.empty()) host::WriteHintLine(text);
}

void HintSlashInFileName(const NameText& writtenAs, bool cutThere) {
  host::WriteHintLine(host::SlashHintText(host::Text(writtenAs), cutThere));
}

void HintNoExtensionAdded(const NameText& name) { host::WriteHintLine(host::NoExtensionText(host::Text(name))); }

void HintNameTooLong(const NameText& name) { host::WriteHintLine(host::NameTooLongText(host::Text(name))); }

void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error) {
  std::string file = host::Text(found);
  std::string text;
  if (file.empty()) {
    std::vector<std::string> names;
    std::vector<std::string> places = host::ProgramPlaces(host::Text(program), names);
    text = host::HiddenNameText(places, names);
    if (text.empty()) text = host::ProgramNotFoundText(host::Text(program), host::PathLeftOut());
  } else {
    text = host::BatchWithoutInterpreterText(file);
    // A DOS program that the machine could not load: the machine has said
    // what is wrong with the file.
    bool saidAlready = (error == dosBadFormat || error == dosNotEnoughMemory) && IsDosProgram(DosName(file.c_str()));
    if (text.empty() && !saidAlready) text = host::StartFailureText(file, error);
  }
  if (!text.empty()) host::WriteHintLine(text);
}

void HintIncludeNotFollowed(const NameText& source, const NameText& include) {
  std::string last;
  std::vector<std::string> places =
      host::PlacesLookedIn(host::Text(include), host::Text(GetEnvironment("INCLUDE")), last);
  std::string why = host::HiddenNameText(places, {last});
  if (why.empty()) return;
  host::WriteHintLine(host::IncludeNotFollowedText(host::Text(ExpandPath(source)), host::Text(include), why));
}

void HintUnknownReportForm(const LineText& value) {
  host::WriteHintLine("ZEL_REPORT=" + host::Text(value) +
                      " is ignored: the one form known is gnu, which also writes each error on standard error "
                      "as FILE:LINE: error: MESSAGE, for editors");
}

}  // namespace zel
