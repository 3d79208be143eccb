// The patterns the editors read compiler output with, as ECMAScript
// regular expressions, for the tests of the lines ZEL_REPORT=gnu writes.
#ifndef ZEL_TESTS_E2E_EDITOR_PATTERNS_H
#define ZEL_TESTS_E2E_EDITOR_PATTERNS_H

#include <regex>

namespace zel {
namespace e2e {

// vim: the entry "%f:%l:%m" of the default 'errorformat' (":help
// errorformat"; the entries before it want a column or parentheses).
inline const std::regex vimPattern(R"(^(.+):(\d+):(.*)$)");
// Emacs: the `gnu` entry of compilation-error-regexp-alist-alist in
// lisp/progmodes/compile.el (Emacs 28), written out from its rx form.
// Group 1 is the file, 2 the line; a match of group 8 makes it a warning,
// of group 9 an information, anything else an error.
inline const std::regex emacsPattern(
    R"(^(?:[A-Za-z][-A-Za-z0-9.]+: ?|[ \t]+(?:in |from))?)"
    R"(([0-9]*[^0-9\n](?:[^\n :]| [^-/\n]|:[^ \n])*?): ?([0-9]+))"
    R"((?:-([0-9]+)(?:\.([0-9]+))?|[.:]([0-9]+)(?:-(?:([0-9]+)\.)?([0-9]+))?)?:)"
    R"((?: *(FutureWarning|RuntimeWarning|Warning|warning|W:))"
    R"(| *([Ii]nfo(?:\b|rmationa?l?)|I:|\[ skipping .+ \]|instantiated from|required from|[Nn]ote))"
    R"(| *[Ee]rror|[0-9]?(?:[^0-9\n]|$)|[0-9][0-9][0-9]))");
// VS Code: the problem matcher `$gcc` of the C/C++ extension
// (Extension/package.json of vscode-cpptools): file, line, column,
// severity, message.
inline const std::regex vsCodePattern(R"(^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$)");

}  // namespace e2e
}  // namespace zel

#endif
