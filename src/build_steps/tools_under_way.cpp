#include "build_steps/tools_under_way.h"

#include "build_steps/file_removal.h"
#include "build_steps/source_build.h"
#include "build_steps/tool_runner.h"
#include "common/driver_state.h"
#include "launch/process_launch.h"
#include "platform/child_jobs.h"
#include "platform/dos_services.h"

namespace zel {

namespace {

// One tool started beside others, kept until it has been shown.
struct ToolRun {
  int16_t entry;  // its entry of the source table
  bool compiler;  // BC; else MASM
  bool keepListing;
  bool ended;
  uint16_t job;         // the platform's number; 0 once shown or dropped
  uint16_t startError;  // the DOS error that kept it from starting, or 0
  uint16_t completion;
  CommandTail tail;
  NameText reportName;  // errorFileName as it stood when the tool started
};

// The tools in table order are numbered from 0; tool n is kept at
// n % mostJobsKept until it has been shown.
ToolRun toolRuns[mostJobsKept];
int16_t runCount = 0;   // started
int16_t nextShown = 0;  // the first not shown yet

int16_t runningCount = 0;
bool failureSeen = false;  // a tool under way failed: no more start

ToolRun& RunAt(int16_t number) { return toolRuns[number % mostJobsKept]; }

// The program and tail of the tool being shown, kept out of the stack: a
// tool is shown from deep inside the build of a later source.
LineText shownProgram;
LineText shownArguments;

LineText ProgramOf(const ToolRun& run) { return LineText(run.compiler ? "BC" : "MASM"); }

// A file beside the run's source, by its full path: the driver's current
// directory is another source's while tools are shown.
NameText FileOf(const ToolRun& run, const char* extension) {
  const SourceEntry& entry = SourceAt(run.entry);
  NameText path = entry.directoryPart;
  path.Append(entry.namePart);
  path.Append(extension);
  return path;
}

int16_t EntryIndex(const SourceEntry& entry) {
  for (int16_t i = 1; i <= driverState.sourceCount; ++i) {
    if (SameEntry(SourceAt(i), entry)) return i;
  }
  return 0;
}

bool Failed(const ToolRun& run) { return run.startError != 0 || run.completion != 0; }

void NoteEnded(ToolRun& run, uint16_t startError, uint16_t completion) {
  run.ended = true;
  run.startError = startError;
  run.completion = completion;
  --runningCount;
  if (Failed(run)) failureSeen = true;
}

// Waits until one of the tools under way has ended.
void WaitForOneRun() {
  uint16_t job = WaitForJob();
  for (int16_t i = nextShown; i < runCount; ++i) {
    ToolRun& run = RunAt(i);
    if (run.ended) continue;
    // No job to be waited for: the host lost track of them, and the tools
    // count as ended abnormally.
    if (job == 0) NoteEnded(run, 0, 0x0200);
    if (run.job == job) {
      NoteEnded(run, JobStartError(job), JobCompletion(job));
      return;
    }
  }
}

// What the tools after the one that ends the run leave: a tool that ended
// well keeps its object, which a later run would have made the same, and
// loses its listing as after a good compile; one stopped or failed loses
// both, half-made or not.
void DropLaterRuns() {
  for (int16_t i = nextShown; i < runCount; ++i) {
    ToolRun& run = RunAt(i);
    bool whole = run.ended && !Failed(run);
    DropJob(run.job);
    bool started = run.job != 0;
    run.job = 0;
    if (whole) {
      if (run.compiler && !run.keepListing) DeleteIfExists(FileOf(run, ".LST"));
    } else if (started) {
      DeleteIfExists(FileOf(run, ".OBJ"));
      if (run.compiler) DeleteIfExists(FileOf(run, ".LST"));
    }
  }
  runCount = nextShown;
  runningCount = 0;
}

// The next tool in table order, which has ended: its echo, its output and
// its end as RunTool shows them. A failure ends the run, in the directory
// the tool ran in.
void ShowNextRun() {
  ToolRun& run = RunAt(nextShown++);
  LineText& program = shownProgram;
  LineText& arguments = shownArguments;
  program = ProgramOf(run);
  arguments = run.tail;
  EchoTool(program, arguments);
  if (run.job != 0) ShowJobOutput(run.job);
  run.job = 0;
  if (!Failed(run)) {
    ToolEnded(program, arguments, 0, run.reportName);
    if (run.compiler && !run.keepListing) DeleteIfExists(FileOf(run, ".LST"));
    return;
  }
  DropLaterRuns();
  ChangeDirectory(DirectoryToEnter(SourceAt(run.entry).directoryPart));
  if (run.startError != 0) CannotExecute(program, run.startError);
  ToolEnded(program, arguments, run.completion, run.reportName);
}

// Shows every tool that has ended and whose turn it is.
void ShowEndedRuns() {
  while (nextShown < runCount && RunAt(nextShown).ended) ShowNextRun();
}

// Waits for a tool to end, shows what can be shown, and once a failure is
// known ends the run with the first one in table order.
void WaitAndShow() {
  WaitForOneRun();
  ShowEndedRuns();
  if (failureSeen) FinishToolsUnderWay();
}

void RunAlone(const char* program, const CommandTail& tail, const SourceEntry& entry, bool keepListing) {
  RunTool(LineText(program), LineText(tail));
  if (LineText(program).Equals("BC") && !keepListing) {
    NameText listing = entry.namePart;
    listing.Append(".LST");
    DeleteIfExists(listing);
  }
}

}  // namespace

void RunSourceTool(const char* program, const CommandTail& tail, const SourceEntry& entry, bool keepListing) {
  bool lastAlone = nextShown == runCount && SameEntry(entry, SourceAt(driverState.sourceCount));
  if (!jobsBesideOthers || JobSlots() <= 1 || lastAlone) {
    RunAlone(program, tail, entry, keepListing);
    return;
  }
  while (static_cast<uint16_t>(runningCount) >= JobSlots() || runCount - nextShown >= mostJobsKept) {
    WaitAndShow();
  }
  if (failureSeen) FinishToolsUnderWay();

  ToolRun& run = RunAt(runCount);
  run.entry = EntryIndex(entry);
  run.compiler = LineText(program).Equals("BC");
  run.keepListing = keepListing;
  run.ended = false;
  run.tail = tail;
  run.reportName = driverState.errorFileName;
  run.startError = 0;
  run.completion = 0;
  bool alone = false;
  run.job = StartProgram(LineText(program), LineText(tail), CurrentDirectory(), alone);
  if (alone) {
    // The host runs it only with the console: after every tool before it.
    FinishToolsUnderWay();
    RunAlone(program, tail, entry, keepListing);
    return;
  }
  ++runCount;
  ++runningCount;
  if (run.job == 0) NoteEnded(run, lastDosError == dosOk ? dosGeneralFailure : lastDosError, 0);
  if (failureSeen) FinishToolsUnderWay();
}

void AwaitObjectOf(const SourceEntry& entry) {
  if (!jobsBesideOthers) return;
  for (int16_t i = nextShown; i < runCount; ++i) {
    const SourceEntry& other = SourceAt(RunAt(i).entry);
    bool sameObject = other.directoryPart == entry.directoryPart && other.namePart == entry.namePart;
    if (!sameObject) continue;
    while (i >= nextShown && !RunAt(i).ended) WaitAndShow();
  }
}

void FinishToolsUnderWay() {
  if (!jobsBesideOthers) return;
  while (nextShown < runCount) {
    if (RunAt(nextShown).ended) {
      ShowNextRun();
    } else {
      WaitForOneRun();
    }
  }
}

void ForgetToolsUnderWay() {
  runCount = 0;
  nextShown = 0;
  runningCount = 0;
  failureSeen = false;
}

}  // namespace zel
