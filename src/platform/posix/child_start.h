// Starting a host child: the checks on the program file that every start
// makes, and the start itself with vfork and execve, with the child's
// standard streams, working directory and environment as asked.
#ifndef ZEL_PLATFORM_POSIX_CHILD_START_H
#define ZEL_PLATFORM_POSIX_CHILD_START_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

// 0 and where the program file lies, or the DOS error that keeps it from
// being started: no such file, a device or a directory, or no memory left
// for a child.
uint16_t CheckProgramFile(const DosName& path, Resolved& where);

// What a host child gets besides its program file: the command tail (at
// most 126 bytes), given as its arguments split at blanks and exactly in
// CMDLINE; the driver's environment with `environment` (NAME=VALUE items)
// put in place of the same names; and its standard streams and working
// directory, where they are not the driver's own (-1, empty).
struct ChildStart {
  std::string hostPath;
  std::string tail;
  std::vector<std::string> environment;
  int input = -1;
  int output = -1;
  int errors = -1;
  std::string directory;
};

// Starts the child; 0 and its process, or the errno value of the failed
// start. Every signal the driver has changed starts with its default action
// in the child.
int StartHostChild(const ChildStart& start, pid_t& child);

// True when the driver's standard output and standard error are one file
// (a terminal, or both sent to one file): a child beside others then gets
// one pipe for both, which keeps what it writes in the order it wrote it.
bool OutputAndErrorsAreOneFile();

// The DOS completion value of a host child's wait status.
uint16_t CompletionOf(int status);
// The same for a child that ran while the run was told to stop (`stopSignal`
// not 0): even a good end counts as an end that was not normal.
uint16_t StoppedOrCompletion(int stopSignal, int status);

}  // namespace host
}  // namespace zel

#endif
