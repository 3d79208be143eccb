// The few POSIX calls that the tests use and MinGW lacks, given to every
// test source of the Windows build (the build includes this header first).
#ifndef ZEL_TESTS_SUPPORT_WIN32_POSIX_COMPAT_H
#define ZEL_TESTS_SUPPORT_WIN32_POSIX_COMPAT_H

#ifdef __cplusplus
#include <stdlib.h>
#include <sys/time.h>
#include <io.h>

// Set in the C library and in the process environment that children get.
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
// Sets the access and modification times (seconds) of a file.
int utimes(const char* path, const struct timeval times[2]);
#endif

#endif
