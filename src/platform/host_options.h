// The options a host's shell may give any command as its first argument,
// answered before the DOS view is set up (they need none): "--help" and
// "--version". DOS command lines have no such options.
#ifndef ZEL_PLATFORM_HOST_OPTIONS_H
#define ZEL_PLATFORM_HOST_OPTIONS_H

#include <stdint.h>

namespace zel {

// For "--help", writes the command's help (the lines given, each ended as
// the host ends lines) on standard output; for "--version", the command's
// name (the message prefix) and the version. Both end the process with
// status 0. Returns for any other argument.
void AnswerHostOption(const char* argument, const char* const* helpLines, uint16_t lineCount);

}  // namespace zel

#endif
