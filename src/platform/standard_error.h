// Lines on standard error, beside the DOS console on standard output: the
// hints that say why a run failed, and the error lines that editors read.
// A line is gathered and written in one piece, with the host's line end; a
// failure to write it is ignored, since nothing depends on these lines.
#ifndef ZEL_PLATFORM_STANDARD_ERROR_H
#define ZEL_PLATFORM_STANDARD_ERROR_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

void WriteErrorBytes(const uint8_t* bytes, uint16_t count);
void WriteErrorText(const char* text);
template <uint16_t Capacity>
void WriteErrorText(const BoundedString<Capacity>& text) {
  WriteErrorBytes(text.bytes, text.length);
}
void WriteErrorNumber(int32_t number);

// The host's own name of a file that the driver knows by its full DOS path,
// as a person or an editor on the host opens it. Each backend writes its
// own; the core never sees it.
void WriteErrorHostPath(const DosName& path);

// The name that lines for people on standard error begin with, before a
// colon and a blank: "zel", or the name of the command that set its own at
// its start (dosrun).
void SetMessagePrefix(const char* name);
const char* MessagePrefix();
// Starts a line for people: the prefix, a colon and a blank.
void StartMessageLine();

// Ends the line and writes it out.
void EndErrorLine();

// The line end of standard error on this host.
const char* ErrorLineEnd();

}  // namespace zel

#endif
