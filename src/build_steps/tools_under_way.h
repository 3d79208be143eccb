// The compiles and assemblies of the build loop, run beside one another
// where the host has room for several (ZEL_JOBS), and shown as if they had
// run one after another: each tool's echo, its output and the empty lines
// around them in table order, and the first tool in table order that
// failed ends the run as RunTool ends it. Tools after that one are stopped,
// and whatever they left half-made is removed; none starts once a failure
// is known.
#ifndef ZEL_BUILD_STEPS_TOOLS_UNDER_WAY_H
#define ZEL_BUILD_STEPS_TOOLS_UNDER_WAY_H

#include "common/bounded_string.h"
#include "common/source_entry.h"

namespace zel {

// A DOS command tail holds 126 bytes, always enough for the two name parts,
// the separators and the 80 bytes of compileOptions.
using CommandTail = BoundedString<126>;

// Runs BC or MASM with its tail for an entry of the source table, in the
// current directory, which is the entry's. With one slot, or for the last
// entry of the table while no other tool is under way, this is RunTool,
// and a good compile's listing is removed unless `keepListing`. Otherwise
// the tool starts beside the others and this returns at once; it is shown
// in its turn.
void RunSourceTool(const char* program, const CommandTail& tail, const SourceEntry& entry, bool keepListing);

// Waits while a tool under way writes the object file that the entry's
// date test reads (an assembler source and a BASIC source of one name in
// one directory), so that the test sees the object that tool made.
void AwaitObjectOf(const SourceEntry& entry);

// Waits for every tool under way and shows each in table order. Called
// before the build loop ends the run for a source of its own (a file found
// nowhere, a bad name, a source that cannot be read), so that what the run
// says last comes after the tools of the sources before it, and a tool
// that failed before it ends the run in its place.
void FinishToolsUnderWay();

// Nothing under way and nothing kept, as at the start of a run.
void ForgetToolsUnderWay();

}  // namespace zel

#endif
