// What a host's shell may ask of zel before anything else: "--help" and
// "--version" as its first argument. A DOS command line has no such
// options (ZEL --HELP is an option for the compiler there), so only the
// entry of the host builds asks.
#ifndef ZEL_DRIVER_HELP_TEXT_H
#define ZEL_DRIVER_HELP_TEXT_H

namespace zel {

// For "--help" or "--version": writes the help or the version on standard
// output and ends with status 0. Returns for any other argument.
void TakeHostOption(const char* argument);

}  // namespace zel

#endif
