// Files named by a host path on the host's command line, for a command
// that takes them so (dosrun's program): such a name told apart from a DOS
// name, and the DOS path of the file it names.
#ifndef ZEL_PLATFORM_HOST_PATHS_H
#define ZEL_PLATFORM_HOST_PATHS_H

#include "common/bounded_string.h"

namespace zel {

// True when the argument is written as a host path, which DOS would read
// otherwise: on POSIX, one holding a "/" ("./MAIN.EXE", "/srv/dos/X.EXE").
bool IsHostPath(const LineText& argument);

// The full DOS path of the file that a host path names, relative to the
// host's working directory or absolute; false when the DOS view cannot
// name it (HintHostPathNotInView says why). The file need not exist.
bool DosPathOfHostPath(const LineText& argument, DosName& path);

}  // namespace zel

#endif
