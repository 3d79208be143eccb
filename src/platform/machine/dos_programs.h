// What the host backends ask of the DOS machine: whether a program file is
// a DOS program, and to run one. A backend's ExecuteProgram hands every DOS
// program here instead of starting it as a host process. A build without
// the machine (no CPU library, or a Windows build) has the same entry
// points: it says so when a DOS program is started and fails the start as
// an abnormal end.
#ifndef ZEL_PLATFORM_MACHINE_DOS_PROGRAMS_H
#define ZEL_PLATFORM_MACHINE_DOS_PROGRAMS_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// True for a file that begins with "MZ" or "ZM" (but not a Windows
// program, whose header points to a "PE" signature), and for a .COM file
// that is no host program (neither ELF nor a script starting "#!").
bool IsDosProgram(const DosName& path);

// True for a file that only the host can run: ELF, a script starting
// "#!", a Windows program. A DOS program EXECs every other file in the
// machine, as DOS loads any file it is given.
bool IsHostProgram(const DosName& path);
// True for a Windows program: an MZ file whose header points to "PE".
bool IsWindowsProgram(const DosName& path);

// Runs the program in the machine with the command tail given (cut to 126
// bytes) and waits for its end, as ExecuteProgram runs a host child: 0 with
// the completion value set (low byte the exit code, high byte how it ended;
// 2 for a program the machine had to stop), or the DOS error that kept it
// from starting, as DOS's EXEC gives it (a file that cannot be read; a
// corrupt .EXE header, 11, or one too large for memory, 8, which are also
// said on standard error). The current drive and directories are those of
// before when it returns, as after a host child.
uint16_t RunDosProgram(const DosName& path, const LineText& tail, uint16_t& completion);

// Makes the machine now, unless it is made already: a child forked from
// the driver to run DOS programs beside others then finds it ready, at no
// cost of its own. Nothing is said when it cannot be made: the program's
// start says so.
void PrepareDosMachine();

// The instructions the machine's processor has run in this process, when
// counting was asked for before the first program (for the benchmark).
void CountDosInstructions();
uint64_t DosInstructionsRun();

}  // namespace zel

#endif
