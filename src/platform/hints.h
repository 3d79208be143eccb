// Hints for people: one line each on standard error, after the message of a
// driver error whose DOS form on standard output says what failed but not
// why, or about a setting that is ignored. The driver names things in DOS
// form; each backend says what its host makes of them. The DOS backend says
// nothing: standard error is the console there, which keeps its output as
// it is.
#ifndef ZEL_PLATFORM_HINTS_H
#define ZEL_PLATFORM_HINTS_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// A file looked for under `name` (where the name points, then along the
// ';'-separated `searchList`) and found nowhere: a host file in those
// directories whose name DOS cannot hold but would have been meant, or a
// directory of that name.
void HintFileNotFound(const NameText& name, const LineText& searchList);

// A file name written with a slash in it. `cutThere`: the slash began an
// option, and the rest of the name was taken for one ("SRC/APP" read as SRC
// and /APP); otherwise the slash stayed in the name looked for
// ("./MAIN.ASM"), which DOS does not take for a directory separator.
void HintSlashInFileName(const NameText& writtenAs, bool cutThere);

// A source named without an extension that got none, because the name
// holds a dot before its last component ("..\WORK\PROG").
void HintNoExtensionAdded(const NameText& name);

// A file name longer than the 79 bytes of a DOS name, refused: the name as
// far as the driver kept it.
void HintNameTooLong(const NameText& name);

// A program that could not be started: where it was looked for, or why
// the file `found` (empty: found nowhere) could not be run; `error` is the
// DOS error of the start.
void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error);

// An include of the source (named as the date test opened it, in the
// current directory, which is the source's) that the date test could not
// follow: found nowhere there and along INCLUDE. It makes the source be
// built on every run, which is said when the host has a file there that
// the include means but DOS cannot name.
void HintIncludeNotFollowed(const NameText& source, const NameText& include);

// ZEL_REPORT set to a form the driver does not know, which is ignored.
void HintUnknownReportForm(const LineText& value);

// A program named by a host path (`written` as the host's command line
// gave it) that the DOS view cannot name: outside the drives, or with a
// name DOS cannot hold on its way.
void HintHostPathNotInView(const LineText& written);

}  // namespace zel

#endif
