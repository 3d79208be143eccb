// Running a child: a COM or EXE file directly, a batch file or a name found
// nowhere through the command interpreter of COMSPEC. Around every child the
// driver's memory block is shrunk so that DOS can load the child, and the
// interrupt vectors of the time before the driver started are put back; both
// are undone when the child ends, in nested order. A child started beside
// others takes the same road, and the same steps around its start.
#include "launch/process_launch.h"

#include "launch/program_search.h"
#include "launch/text_helpers.h"
#include "platform/child_jobs.h"
#include "platform/dos_services.h"

namespace zel {

namespace {

// The registers of the direct INT 21h calls; they keep their values from
// one call to the next.
DosRegisters launchRegisters = {};

void ResizeDriverBlock(uint32_t paragraphs) {
  launchRegisters.ax = 0x4A00;
  launchRegisters.es = ProgramSegmentPrefix();
  launchRegisters.bx = static_cast<uint16_t>(paragraphs > 0xFFFF ? 0xFFFF : paragraphs);
  CallDos(launchRegisters);  // the result is not tested
}

}  // namespace

uint8_t GetSwitchChar() {
  launchRegisters.ax = 0x3700;
  CallDos(launchRegisters);
  return launchRegisters.Dl();
}

void ShrinkMemory() {
  // Nothing is allocated on the heap, so its top lies right above the stack:
  // the block keeps code, data and stack and gives the rest back to DOS.
  FarPointer top = HeapTop();
  uint32_t paragraphs = static_cast<uint32_t>(top.segment - ProgramSegmentPrefix()) +
                        (static_cast<uint32_t>(top.offset) + 15) / 16;
  ResizeDriverBlock(paragraphs);
}

void RestoreMemory() {
  // 64 KB more than the block held at start-up; DOS gives what it has.
  uint32_t paragraphs = static_cast<uint32_t>(BlockEndAtStart() - ProgramSegmentPrefix()) + 4096;
  ResizeDriverBlock(paragraphs);
}

namespace {

// How a found program is started: run and waited for (no job directory),
// or started as a job beside others in the job directory.
struct Launch {
  const NameText* jobDirectory;
  uint16_t job;
  bool alone;  // the host runs the program only on its own: nothing started
};

void Execute(const DosName& path, const LineText& tail, Launch& launch) {
  if (launch.jobDirectory == nullptr || !jobsBesideOthers) {
    ExecuteProgram(path, tail);
  } else if (RunsOnlyAlone(path)) {
    launch.alone = true;
    lastDosError = dosOk;
  } else {
    launch.job = StartJob(path, tail, *launch.jobDirectory);
  }
}

void ThroughShell(const LineText& command, Launch& launch) {
  LineText text = command;
  TerminateText(text);
  uint16_t position = 1;
  SkipBlanksAt(text, position);

  ShrinkMemory();
  SwapInterruptVectors();
  LineText tail;
  if (text.At(position) != 0) {
    tail.AppendByte(GetSwitchChar());
    tail.Append("C ");
    tail.Append(text);  // leading blanks included
  }
  // Only blanks: the interpreter starts with an empty tail.
  Execute(GetEnvironment("COMSPEC"), tail, launch);
  SwapInterruptVectors();
  RestoreMemory();
}

void Run(const NameText& name, const LineText& arguments, Launch& launch) {
  NameText path = FindProgram(name);
  if (foundKind == kindCom || foundKind == kindExe) {
    ShrinkMemory();
    SwapInterruptVectors();
    Execute(path, arguments, launch);  // the tail exactly as given
    SwapInterruptVectors();
    RestoreMemory();
    return;
  }
  // The interpreter gets the name as the caller wrote it; the blank ends the
  // command even when there are no arguments.
  LineText command = name;
  command.AppendByte(' ');
  command.Append(arguments);
  ThroughShell(command, launch);
}

}  // namespace

void RunThroughShell(const LineText& command) {
  Launch launch = {nullptr, 0, false};
  ThroughShell(command, launch);
}

void RunProgram(const NameText& name, const LineText& arguments) {
  Launch launch = {nullptr, 0, false};
  Run(name, arguments, launch);
}

uint16_t StartProgram(const NameText& name, const LineText& arguments, const NameText& directory, bool& alone) {
  Launch launch = {&directory, 0, false};
  Run(name, arguments, launch);
  alone = launch.alone;
  return launch.job;
}

}  // namespace zel
