// dosrun's usage text: on standard output for --help, on standard error
// when no program is named.
#ifndef ZEL_DOSRUN_USAGE_H
#define ZEL_DOSRUN_USAGE_H

namespace zel {

// For "--help" or "--version": writes the usage or the version on standard
// output and ends with status 0. Returns for any other argument.
void TakeDosRunOption(const char* argument);

// The usage on standard error, and the end with status 16.
[[noreturn]] void DosRunUsageError();

}  // namespace zel

#endif
