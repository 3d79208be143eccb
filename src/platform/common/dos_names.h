// How DOS sees names, for the backends of every host: which host names DOS
// could hold, how it shortens a long one, and how it matches patterns.
#ifndef ZEL_PLATFORM_COMMON_DOS_NAMES_H
#define ZEL_PLATFORM_COMMON_DOS_NAMES_H

#include <stddef.h>

#include <string>
#include <vector>

namespace zel {
namespace host {

// True when a host name is one that DOS could hold: an 8.3 name of the
// characters DOS allows, in any case.
bool IsDosName(const std::string& name);
// The same, without the 8.3 limits: a name DOS would shorten to 8.3.
bool IsLongDosName(const std::string& name);
// Upper-cases a-z, leaving each double-byte character alone.
std::string UpperDos(const std::string& text);
// True when UpperDos of the `length` bytes of `text` is `upper`.
bool UpperDosEquals(const char* text, size_t length, const std::string& upper);
// True when a DOS name pattern (* and ? allowed) matches an 8.3 name.
bool WildcardMatches(const std::string& pattern, const std::string& name);
bool HasWildcards(const std::string& name);
// The pieces of a text between separators, empty pieces included.
std::vector<std::string> SplitAt(const std::string& text, char separator);
// The components of a full DOS path after "X:\", split at backslashes that
// are not the second byte of a double-byte character; the last one is empty
// when the path ends with a backslash, and "PROG." is the name PROG.
std::vector<std::string> PathComponents(const std::string& full);
// The driver's command-line items as DOS splits its command tail: at runs
// of bytes 0 to 32, with no quoting.
std::vector<std::string> SplitArguments(int argc, char** argv);
// For each of those items, the command line from it on as a DOS command
// tail holds it: the host's arguments separated by a blank, each that holds
// blanks (or nothing) in double quotes, so that a program that reads quotes
// takes it whole.
std::vector<std::string> ArgumentTails(int argc, char** argv);
// The name DOS makes of a component that is too long: the first 8 bytes of
// the name and the first 3 of its extension (X.LIBRARY names X.LIB). Other
// components come back as they are.
std::string ShortenedDosName(const std::string& part);

}  // namespace host
}  // namespace zel

#endif
