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

// For a name written as "SRC/APP": what became of it, and how to write it.
// `cutThere`: the slash began an option ("SRC/APP" read as SRC and /APP);
// otherwise the name was looked for with the slash in it ("./MAIN.ASM").
std::string SlashHintText(const std::string& writtenAs, bool cutThere);

// For a source name that got no .BAS because a dot stands before its last
// component ("..\WORK\PROG").
std::string NoExtensionText(const std::string& name);

// For a name that was looked for as a file and is a directory.
std::string DirectoryNotFileText(const std::string& name, const std::string& hostPath);

// Where a file of the DOS name `wanted` was looked for: the directory the
// name points to ("" for the current one), then each element of the
// ';'-separated list joined with that directory part. `last` becomes the
// name's last component in upper case.
std::vector<std::string> PlacesLookedIn(const std::string& wanted, const std::string& searchList,
                                        std::string& last);

// For a name refused as longer than DOS allows: the name, as far as it was
// kept, and why it was not cut.
std::string NameTooLongText(const std::string& name);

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

// --- each host's own, for the hints common/hints.cpp gives ------------------

// The first file in the places a name was looked for that one of the names
// (upper case, as DOS has them) meant but DOS programs cannot see by it,
// said for a hint: "/home/me/WORK/mylongprogram.bas is not in the DOS view:
// ...". "" when there is none.
std::string HiddenNameText(const std::vector<std::string>& places, const std::vector<std::string>& names);

// True when the DOS name leads to a directory, with the host's name of it.
bool NamesDirectory(const std::string& dosName, std::string& hostPath);

// A name as the host's shell needs it written to reach the driver as it
// is (a backslash quoted on POSIX).
std::string ForTheShell(const std::string& name);

// What the host adds to where a program was looked for: the host PATH
// directories that the DOS view left out ("" when it leaves none out).
std::string PathLeftOut();

// Why a program file that was found could not be started (`error`, its DOS
// error); "" when something else has said it already.
std::string StartFailureText(const std::string& file, uint16_t error);

}  // namespace host
}  // namespace zel

#endif
