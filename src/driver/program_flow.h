// The order of the whole run, and the option state it starts from.
#ifndef ZEL_DRIVER_PROGRAM_FLOW_H
#define ZEL_DRIVER_PROGRAM_FLOW_H

namespace zel {

// The driver's run, from its start-up to its end: never returns.
[[noreturn]] void RunDriver();

// The start of the driver's state: the current directory as the start
// directory, an empty source table and program name, link and date checks
// on.
void StartDriverState();

// Empties the run options, the compile and link options, the library list
// and the report name, and turns the run step off.
void ResetOptionState();

}  // namespace zel

#endif
