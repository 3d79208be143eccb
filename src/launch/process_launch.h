// Running a program: a COM or EXE file directly, a batch file or a name
// found nowhere through the command interpreter named by COMSPEC, with the
// driver's memory given back around the child.
#ifndef ZEL_LAUNCH_PROCESS_LAUNCH_H
#define ZEL_LAUNCH_PROCESS_LAUNCH_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// Runs the program with the arguments as its command tail and waits;
// lastDosError and ChildExitCode tell how the start and the end went.
void RunProgram(const NameText& name, const LineText& arguments);

// Runs a command through the interpreter and waits.
void RunThroughShell(const LineText& command);

// Starts the program as RunProgram runs it, but as a job beside others in
// `directory`, and returns at once: the job's number (child_jobs.h), or 0
// with lastDosError telling why it could not be started. `alone` is set,
// and nothing started, for a program that the host runs only on its own.
uint16_t StartProgram(const NameText& name, const LineText& arguments, const NameText& directory, bool& alone);

// The DOS switch character.
uint8_t GetSwitchChar();

void ShrinkMemory();
void RestoreMemory();

}  // namespace zel

#endif
