// The parts of the hints that read the same on every host that gives them:
// the line itself, the slash taken for an option, where a program was
// looked for, and the settings that are ignored.
#ifndef ZEL_PLATFORM_COMMON_HINT_TEXTS_H
#define ZEL_PLATFORM_COMMON_HINT_TEXTS_H

#include <string>
#include <vector>

#include "common/bounded_string.h"

namespace zel {
namespace host {

// Writes the message prefix ("zel: ") and the text as one line on standard
// error.
void WriteHintLine(const std::string& text);

// A DOS text as a host string.
template <uint16_t Capacity>
std::string Text(const BoundedString<Capacity>& text) {
  return std::string(text.Text(), text.Length());
}

// A name as the host's shell needs it written to reach the driver as it
// is (a backslash quoted on POSIX).
using ShellForm = std::string (*)(const std::string& name);

// For a name written as "SRC/APP": what became of it, and how to write it.
// `cutThere`: the slash began an option ("SRC/APP" read as SRC and /APP);
// otherwise the name was looked for with the slash in it ("./MAIN.ASM").
std::string SlashHintText(const std::string& writtenAs, bool cutThere, ShellForm shell);

// For a source name that got no .BAS because a dot stands before its last
// component ("..\WORK\PROG").
std::string NoExtensionText(const std::string& name, ShellForm shell);

// For a name that was looked for as a file and is a directory.
std::string DirectoryNotFileText(const std::string& name, const std::string& hostPath);

// Where a file of the DOS name `wanted` was looked for: the directory the
// name points to ("" for the current one), then each element of the
// ';'-separated list joined with that directory part. `last` becomes the
// name's last component in upper case.
std::vector<std::string> PlacesLookedIn(const std::string& wanted, const std::string& searchList,
                                        std::string& last);

// Where a program was looked for, as the program search looks (where the
// name points, then along PATH for a plain name), and the file names it
// could have had there: NAME.COM, NAME.EXE and NAME.BAT, or the name
// itself when it is written with an extension.
std::vector<std::string> ProgramPlaces(const std::string& program, std::vector<std::string>& names);

// The name with every slash made a backslash.
std::string WithBackslashes(const std::string& name);

// Why a program found nowhere could not be started: "BC was looked for as
// BC.COM, BC.EXE and BC.BAT in C:\WORK, then along PATH (C:\BIN)",
// followed by `afterSearch` when PATH was searched, and by the command
// interpreter that failed when COMSPEC names one (it gets such names).
std::string ProgramNotFoundText(const std::string& program, const std::string& afterSearch);

// For a batch file that was found: why it could not be run. Empty for any
// other file, whose start the host explains.
std::string BatchWithoutInterpreterText(const std::string& found);

// For an include that the date test of `source` could not follow, with
// the reason the host gives (`why`): the source is built on every run.
std::string IncludeNotFollowedText(const std::string& source, const std::string& include, const std::string& why);

}  // namespace host
}  // namespace zel

#endif
