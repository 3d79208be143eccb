// The parts of the hints that read the same on every host that gives them:
// the line itself, the slash taken for an option, and where a program was
// looked for.
#ifndef ZEL_PLATFORM_COMMON_HINT_TEXTS_H
#define ZEL_PLATFORM_COMMON_HINT_TEXTS_H

#include <string>
#include <vector>

#include "common/bounded_string.h"

namespace zel {
namespace host {

// Writes "zel: " and the text as one line on standard error.
void WriteHintLine(const std::string& text);

// A DOS text as a host string.
template <uint16_t Capacity>
std::string Text(const BoundedString<Capacity>& text) {
  return std::string(text.Text(), text.Length());
}

// For a name written as "SRC/APP": what became of it, and how to write it,
// given as the host's command line needs it (`backslashWritten` is
// "SRC\APP" written for the host's shell).
std::string SlashHintText(const std::string& writtenAs, const std::string& backslashWritten);

// Where a file of the DOS name `wanted` was looked for: the directory the
// name points to ("" for the current one), then each element of the
// ';'-separated list joined with that directory part. `last` becomes the
// name's last component in upper case.
std::vector<std::string> PlacesLookedIn(const std::string& wanted, const std::string& searchList,
                                        std::string& last);

// For a name refused as longer than DOS allows: the name, as far as it was
// kept, and why it was not cut.
std::string NameTooLongText(const std::string& name);

// The name with every slash made a backslash.
std::string WithBackslashes(const std::string& name);

// Why a program could not be started, when it was found nowhere ("BC was
// looked for as BC.COM, BC.EXE and BC.BAT in C:\WORK, then along PATH
// (C:\BIN)", followed by `afterSearch` when PATH was searched) or is a
// batch file without a command interpreter to run it. Empty when the file
// itself failed to start: the host says why.
std::string ProgramNotFoundText(const std::string& program, const std::string& found,
                                const std::string& afterSearch);

}  // namespace host
}  // namespace zel

#endif
