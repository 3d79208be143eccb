// A file named on an argument line and found nowhere.
#ifndef ZEL_DRIVER_MISSING_FILE_H
#define ZEL_DRIVER_MISSING_FILE_H

#include "common/bounded_string.h"

namespace zel {

// Ends the run: "Can't find : " and the name, after it was looked for where
// the name points and then along `searchList`. On standard error, the
// editors' line (with ZEL_REPORT=gnu) and the hints that say why, where the
// host knows.
[[noreturn]] void FileNotFound(const NameText& name, const LineText& searchList);

// Ends the run for a file name longer than DOS allows (79 bytes), which is
// never cut into another name: `message` ("Can't find : " for a file to
// read, "Can't open : " for one to write) and the name as far as it was
// kept; on standard error, the hint that says why.
[[noreturn]] void FileNameTooLong(const char* message, const NameText& name);

// The scanner's note of the file name it is taking, as written when a
// slash cut it ("SRC/APP" gives SRC and /APP); empty when none did.
void NoteFileNameAsWritten(const NameText& writtenAs);

}  // namespace zel

#endif
