// Running a child program, its completion value, and the direct DOS calls
// around it (switch character, memory resize).
//
// The memory block behaves as DOS keeps it: the driver starts owning all
// memory, and a child can be loaded only after the block was shrunk, so the
// shrink-run-restore order of the launcher is kept honest on this host too.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"

extern char** environ;

namespace zel {

namespace {

constexpr uint16_t programSegment = 0x1000;
constexpr FarPointer heapTop = {0x1A00, 0x0010};
constexpr uint16_t memoryTop = 0x9FFF;         // the end of conventional memory
constexpr uint16_t childNeeds = 0x1000;        // paragraphs a child needs to load

uint16_t blockSize = memoryTop - programSegment;  // all memory, as DOS gives it
uint16_t childExitCode = 0;
bool vectorsSwapped = false;

std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> items;
  std::string item;
  for (char c : tail) {
    if (static_cast<unsigned char>(c) <= 32) {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

uint16_t CompletionOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint16_t>(WEXITSTATUS(status) & 0xFF);
  // Not an ordinary end: DOS says 1 for a Ctrl-C end, 2 for an abort.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) return 0x0100;
  return 0x0200;
}

}  // namespace

void ExecuteProgram(const DosName& path, const LineText& tail) {
  lastDosError = dosOk;
  if (path.IsEmpty()) {
    lastDosError = dosFileNotFound;
    return;
  }
  host::Resolved where = host::Resolve(std::string(path.Text(), path.Length()));
  uint8_t attributes = 0;
  if (where.error != dosOk || !where.exists || !host::BasicAttributes(where, attributes)) {
    lastDosError = where.error == dosPathNotFound ? dosPathNotFound : dosFileNotFound;
    return;
  }
  if ((attributes & attrDirectory) != 0) {
    lastDosError = dosAccessDenied;
    return;
  }
  if (memoryTop - programSegment - blockSize < childNeeds) {
    lastDosError = dosNotEnoughMemory;
    return;
  }
  std::string tailText(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());

  std::vector<std::string> arguments = SplitTail(tailText);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(where.hostPath.c_str()));
  for (std::string& a : arguments) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  // The child gets the driver's environment, with the exact tail in CMDLINE.
  std::string cmdline = "CMDLINE=" + tailText;
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::string(*e).compare(0, 8, "CMDLINE=") != 0) envp.push_back(*e);
  }
  envp.push_back(&cmdline[0]);
  envp.push_back(nullptr);

  FlushStandardOutput();  // the driver's lines stand before the child's
  pid_t child = 0;
  host::ForgetChangingListings();  // the child may change any directory
  int error = posix_spawn(&child, where.hostPath.c_str(), nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) {
    lastDosError = host::DosErrorOf(error);
    return;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      lastDosError = dosGeneralFailure;
      return;
    }
  }
  childExitCode = CompletionOf(status);
}

uint16_t ChildExitCode() { return childExitCode; }

namespace host {
void ResetProcessState() {
  blockSize = memoryTop - programSegment;
  childExitCode = 0;
  vectorsSwapped = false;
}
}  // namespace host

void SwapInterruptVectors() {
  // Nothing to exchange on a host; the state is kept for symmetry.
  vectorsSwapped = !vectorsSwapped;
}

void CallDos(DosRegisters& r) {
  r.flags &= static_cast<uint16_t>(~carryFlag);
  switch (r.Ah()) {
    case 0x37:  // switch character
      if (r.Al() == 0) {
        r.dx = static_cast<uint16_t>((r.dx & 0xFF00) | '/');
        r.ax = static_cast<uint16_t>(r.ax & 0xFF00);
        return;
      }
      break;
    case 0x4A: {  // resize memory block
      if (r.es != programSegment) {
        r.ax = 9;  // invalid memory block
        r.flags |= carryFlag;
        return;
      }
      uint16_t largest = memoryTop - programSegment;
      if (r.bx <= largest) {
        blockSize = r.bx;
        return;
      }
      // As DOS does, a block that cannot grow that far grows to the most
      // there is, and the call reports the shortage.
      blockSize = largest;
      r.ax = dosNotEnoughMemory;
      r.bx = largest;
      r.flags |= carryFlag;
      return;
    }
    default:
      break;
  }
  r.ax = 1;  // invalid function
  r.flags |= carryFlag;
}

uint16_t ProgramSegmentPrefix() { return programSegment; }
FarPointer HeapTop() { return heapTop; }
uint16_t BlockEndAtStart() { return memoryTop; }

}  // namespace zel
