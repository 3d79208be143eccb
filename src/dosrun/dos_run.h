// The second command, dosrun: one program run over the DOS view, as the
// driver runs a tool, with its exit status handed on.
//
//   dosrun PROGRAM [ARGUMENTS]
//
// PROGRAM is a host path to the program file on one of the drives
// ("./MAIN.EXE"), or a DOS name, found as DOS finds a command: a name
// without an extension as NAME.COM, NAME.EXE or NAME.BAT in the current
// directory and then along PATH; a name with an extension as it stands,
// then along PATH. The tail is a blank and the arguments, separated by
// blanks, as a command interpreter gives it: an argument with blanks in it
// stands in double quotes, as it was typed.
#ifndef ZEL_DOSRUN_DOS_RUN_H
#define ZEL_DOSRUN_DOS_RUN_H

namespace zel {

// The command's entry: never returns. The exit status is the program's exit
// code; 16 when the program did not end normally with a code of its own or
// could not be started.
[[noreturn]] void RunDosRun();

}  // namespace zel

#endif
