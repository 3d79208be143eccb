// The machine as the backends start it: one processor and one DOS for the
// whole run of the driver, made when the first DOS program starts (a run
// of host tools pays nothing for it) and used again for every program
// after it. DOS programs that run beside one another on POSIX each run in
// a child forked from the driver, with its own copy of the machine.
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/dos_programs.h"
#include "platform/program_services.h"
#include "platform/standard_error.h"

namespace zel {

namespace {

struct Machine {
  std::unique_ptr<machine::Cpu> cpu;
  std::unique_ptr<machine::DosKernel> dos;
  std::string versionProblem;  // a ZEL_DOS_VERSION that cannot be had, said at the first program
};
Machine* theMachine = nullptr;
bool countInstructions = false;
machine::DosKernel* running = nullptr;

void OnBreak(bool byCtrlC) {
  if (running != nullptr) running->RequestBreak(byCtrlC);
}

// Ctrl-C while a DOS program runs ends the program, as it ends a host
// child, and leaves the driver to say what follows.
class BreakWatch {
 public:
  explicit BreakWatch(machine::DosKernel& dos) {
    running = &dos;
    WatchBreaks(OnBreak);
  }
  ~BreakWatch() {
    StopWatchingBreaks();
    running = nullptr;
  }
};

// The drives' current directories and the current drive, put back after
// the program, which may have changed them: a host child cannot change the
// driver's, and the driver does not expect a DOS child to.
class KeptDirectories {
 public:
  KeptDirectories() : drive_(CurrentDirectory().At(1)) {
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
      if (DriveExists(letter)) kept_[letter - 'A'] = DriveDirectory(letter);
    }
  }
  ~KeptDirectories() {
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
      const DosName& was = kept_[letter - 'A'];
      if (was.IsEmpty() || DriveDirectory(letter).Equals(was)) continue;
      DosName path;
      path.AppendByte(letter);
      path.AppendByte(':');
      path.Append(was);
      ChangeDirectory(path);
    }
    DosName drive;
    drive.AppendByte(drive_);
    drive.AppendByte(':');
    if (CurrentDirectory().At(1) != drive_) ChangeDirectory(drive);
  }

 private:
  uint8_t drive_;
  DosName kept_[26];
};

bool MakeMachine(std::string& error) {
  if (theMachine != nullptr) return true;
  std::unique_ptr<machine::Cpu> cpu = machine::MakeCpu(error);
  if (cpu == nullptr) return false;
  cpu->CountInstructions(countInstructions);
  theMachine = new Machine();
  theMachine->dos.reset(new machine::DosKernel(*cpu));
  theMachine->dos->version = machine::ConfiguredDosVersion(theMachine->versionProblem);
  theMachine->cpu = std::move(cpu);
  return true;
}

void Say(const std::string& text) {
  std::string line = std::string(MessagePrefix()) + ": " + text + ErrorLineEnd();
  WriteStandardError(line.data(), static_cast<uint16_t>(line.size()));
}

}  // namespace

void PrepareDosMachine() {
  std::string error;
  MakeMachine(error);  // a machine that cannot be made says so when a program starts
}

uint16_t RunDosProgram(const DosName& path, const LineText& tail, uint16_t& completion) {
  DosName full = ExpandPath(path);
  std::string fullPath(full.Text(), full.Length());
  completion = 0;
  if (running != nullptr) return dosNotEnoughMemory;  // the machine runs one program tree at a time
  std::string why;
  if (!MakeMachine(why)) {
    Say(fullPath + " is a DOS program, and " + why);
    completion = static_cast<uint16_t>(machine::endedByError << 8);
    return dosOk;
  }
  if (!theMachine->versionProblem.empty()) {
    Say(theMachine->versionProblem);  // once, at the first program
    theMachine->versionProblem.clear();
  }
  FlushStandardOutput();  // the driver's lines stand before the program's
  KeptDirectories directories;
  BreakWatch breaks(*theMachine->dos);
  std::string text(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());
  uint16_t error = theMachine->dos->RunProgram(fullPath, text, completion);
  // As after a host child: a run that Ctrl-C reached does not go on, even
  // when the program kept the Ctrl-C to itself and ended well.
  if (error == dosOk && completion == 0 && theMachine->dos->CtrlCSeen()) {
    completion = static_cast<uint16_t>(machine::endedByCtrlC << 8);
  }
  return error;
}

void CountDosInstructions() { countInstructions = true; }
uint64_t DosInstructionsRun() { return theMachine == nullptr ? 0 : theMachine->cpu->InstructionsRun(); }

}  // namespace zel
