// Hints for people: one line each on standard error, after a driver error
// whose DOS form on standard output says what failed but not why. The
// driver names things in DOS form; each backend says what its host makes
// of them. The DOS backend says nothing: standard error is the console
// there, which keeps its output as it is.
#ifndef ZEL_PLATFORM_HINTS_H
#define ZEL_PLATFORM_HINTS_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// A file looked for under `name` (where the name points, then along the
// ';'-separated `searchList`) and found nowhere: a host file in those
// directories whose name DOS cannot hold but would have been meant.
void HintFileNotFound(const NameText& name, const LineText& searchList);

// A file name written with a slash in it ("SRC/APP"): the slash began an
// option, and the rest of the name was taken for one.
void HintSlashInFileName(const NameText& writtenAs);

// A file name longer than the 79 bytes of a DOS name, refused: the name as
// far as the driver kept it.
void HintNameTooLong(const NameText& name);

// A program that could not be started: where it was looked for, or why
// the file `found` (empty: found nowhere) could not be run; `error` is the
// DOS error of the start.
void HintCannotExecute(const NameText& program, const DosName& found, uint16_t error);

}  // namespace zel

#endif
