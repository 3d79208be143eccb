// Loading programs: the first one of a run into a fresh machine, a child
// of a running program (4B00h), an overlay (4B03h). A program gets an
// environment block (the strings, then its own full path), a PSP and a
// block holding its image, .EXE files relocated to where they landed.
#include <string.h>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/machine/exe_image.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

constexpr size_t largestEnvironment = 0x8000;  // what DOS allows
constexpr size_t largestProgramFile = memorySize;
constexpr uint16_t jobFileTableSize = 20;
constexpr uint16_t pspParagraphs = 0x10;

// NAME=VALUE strings each closed by a zero, an empty string, the count of
// strings after it (1) and the program's path. Strings that would not fit
// are left out.
std::vector<uint8_t> EnvironmentBlock(const std::vector<std::string>& strings, const std::string& path) {
  std::vector<uint8_t> block;
  size_t tail = 1 + 2 + path.size() + 1;
  for (const std::string& entry : strings) {
    if (entry.empty() || block.size() + entry.size() + 1 + tail > largestEnvironment) continue;
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back(0);
  }
  if (block.empty()) block.push_back(0);  // two zeros for an empty block, as a scan for them expects
  block.push_back(0);
  block.push_back(1);
  block.push_back(0);
  block.insert(block.end(), path.begin(), path.end());
  block.push_back(0);
  return block;
}

// The strings of an environment block in the machine's memory.
std::vector<std::string> StringsAt(const GuestMemory& memory, uint16_t segment) {
  std::vector<std::string> strings;
  uint32_t at = Linear(segment, 0);
  size_t used = 0;
  while (used < largestEnvironment && memory.Byte(at + used) != 0) {
    std::string entry = memory.Text(at + static_cast<uint32_t>(used), static_cast<uint32_t>(largestEnvironment - used));
    used += entry.size() + 1;
    strings.push_back(entry);
  }
  return strings;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

uint16_t ReadProgramFile(const DosName& path, std::vector<uint8_t>& bytes) {
  int32_t handle = 0;
  uint16_t error = OpenReadHandle(path, handle);
  if (error != dosOk) return error;
  bytes.clear();
  uint8_t buffer[0x8000];
  for (;;) {
    uint16_t got = 0;
    error = ReadHandle(handle, buffer, sizeof buffer, got);
    if (error != dosOk || got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > largestProgramFile) break;  // more than memory can hold
  }
  CloseHandle(handle);
  return error;
}

}  // namespace

uint16_t DosKernel::Load(const DosName& path, const std::vector<uint8_t>& environment, const uint8_t* tail128,
                         const uint8_t* firstFcb, const uint8_t* secondFcb, uint16_t parentPsp, uint16_t& psp) {
  std::vector<uint8_t> file;
  loadFault_.clear();
  uint16_t error = ReadProgramFile(path, file);
  if (error != dosOk) return error;
  ProgramImage image;
  error = ReadProgramImage(file.data(), file.size(), image);
  if (error != dosOk) {
    loadFault_ = image.fault;
    return error;
  }

  uint16_t largest = 0;
  uint16_t environmentSegment =
      arena.Allocate(static_cast<uint16_t>((environment.size() + 15) / 16), parentPsp, error, largest);
  if (environmentSegment == 0) return error;
  uint32_t imageParagraphs = image.ImageParagraphs();
  uint32_t need;
  uint32_t want;
  if (image.exe) {
    need = pspParagraphs + imageParagraphs + image.minExtra;
    want = pspParagraphs + imageParagraphs + image.maxExtra;
  } else {
    need = pspParagraphs + imageParagraphs + 0x10;  // and 256 bytes of stack
    want = 0xFFFF;
  }
  if (want > 0xFFFF) want = 0xFFFF;
  if (want < need) want = need;
  uint16_t segment = need > 0xFFFF ? 0 : arena.Allocate(static_cast<uint16_t>(want), parentPsp, error, largest);
  if (segment == 0 && error == dosNotEnoughMemory && largest >= need) {
    segment = arena.Allocate(largest, parentPsp, error, largest);
  }
  if (segment == 0) {
    arena.Free(environmentSegment);
    loadFault_ = "it needs " + std::to_string((need * 16 + 1023) / 1024) + " KB, and " +
                 std::to_string((static_cast<uint32_t>(largest) * 16) / 1024) + " KB are free";
    return error == dosOk ? dosNotEnoughMemory : error;
  }
  psp = segment;
  uint16_t blockParagraphs = arena.SizeOf(segment);
  uint32_t environmentBytes = static_cast<uint32_t>(arena.SizeOf(environmentSegment)) * 16;
  memory.Write(Linear(environmentSegment, 0), environment.data(), static_cast<uint32_t>(environment.size()));
  memory.Fill(Linear(environmentSegment, 0) + static_cast<uint32_t>(environment.size()), 0,
              environmentBytes - static_cast<uint32_t>(environment.size()));

  // The image: a .COM file at PSP:0100, an .EXE's after the PSP, relocated
  // before it is written, so that bytes already there as they are to be
  // are left alone; the rest of the block is cleared.
  uint16_t loadSegment = static_cast<uint16_t>(segment + pspParagraphs);
  std::vector<uint8_t> bytes(file.begin() + static_cast<long>(image.imageStart),
                             file.begin() + static_cast<long>(image.imageStart + image.imageSize));
  for (const Relocation& relocation : image.relocations) {
    size_t at = (static_cast<size_t>(relocation.segment) * 16 + relocation.offset) & 0xFFFFF;
    uint16_t word = static_cast<uint16_t>((bytes[at] | bytes[at + 1] << 8) + loadSegment);
    bytes[at] = static_cast<uint8_t>(word);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
  }
  uint32_t imageStart = Linear(loadSegment, 0);
  uint32_t blockEnd = Linear(segment, 0) + static_cast<uint32_t>(blockParagraphs) * 16;
  memory.Write(imageStart, bytes.data(), static_cast<uint32_t>(bytes.size()));
  memory.Fill(imageStart + static_cast<uint32_t>(bytes.size()), 0,
              blockEnd - imageStart - static_cast<uint32_t>(bytes.size()));

  // The PSP.
  memory.Fill(Linear(psp, 0), 0, 0x100);
  PreparePsp(memory, psp, static_cast<uint16_t>(segment + blockParagraphs));
  memory.SetWord(psp, 0x16, parentPsp);
  memory.SetWord(psp, 0x2C, environmentSegment);
  if (version.major >= 5) memory.SetWord(psp, 0x40, version.Word());  // the version 30h gives it
  memory.Write(Linear(psp, 0x5C), firstFcb, 16);
  memory.Write(Linear(psp, 0x6C), secondFcb, 16);
  memory.Write(Linear(psp, 0x80), tail128, 128);
  InheritHandles(parentPsp, psp);

  arena.SetOwner(environmentSegment, psp);
  arena.SetOwner(segment, psp);
  std::string name(path.Text(), path.Length());
  arena.SetName(segment, BaseName(name));
  arena.SetName(environmentSegment, BaseName(name));

  // The registers as DOS leaves them at the entry.
  uint8_t firstDrive = firstFcb[0];
  uint8_t secondDrive = secondFcb[0];
  auto valid = [](uint8_t drive) { return drive == 0 || (drive <= 26 && DriveExists(static_cast<uint8_t>('A' + drive - 1))); };
  cpu.Reset();
  Set(Register::ax, static_cast<uint16_t>((valid(secondDrive) ? 0 : 0xFF00) | (valid(firstDrive) ? 0 : 0xFF)));
  Set(Register::bx, 0);
  Set(Register::cx, 0x00FF);
  Set(Register::dx, psp);
  Set(Register::bp, 0x091C);
  Set(Register::ds, psp);
  Set(Register::es, psp);
  if (image.exe) {
    Set(Register::ss, static_cast<uint16_t>(loadSegment + image.ss));
    Set(Register::sp, image.sp);
    Set(Register::cs, static_cast<uint16_t>(loadSegment + image.cs));
    Set(Register::ip, image.ip);
  } else {
    uint32_t top = static_cast<uint32_t>(blockParagraphs) * 16;
    uint16_t sp = top >= 0x10000 ? 0xFFFE : static_cast<uint16_t>(top - 2);
    memory.SetWord(Linear(psp, sp), 0);  // a RET from the program reaches the INT 20h at PSP:0000
    Set(Register::ss, psp);
    Set(Register::sp, sp);
    Set(Register::cs, psp);
    Set(Register::ip, 0x0100);
  }
  Set(Register::si, Get(Register::ip));
  Set(Register::di, Get(Register::sp));
  memory.Publish();
  return dosOk;
}

void DosKernel::InheritHandles(uint16_t parent, uint16_t child) {
  uint16_t saved = currentPsp;
  currentPsp = parent;
  for (uint16_t handle = 0; handle < jobFileTableSize; ++handle) {
    uint32_t entry = HandleEntry(handle);
    uint8_t number = entry == 0 ? closedHandle : memory.Byte(entry);
    OpenFile* file = number == closedHandle ? nullptr : files.At(number);
    if (file == nullptr || (file->mode & 0x80) != 0) number = closedHandle;
    if (number != closedHandle) files.Reference(number);
    memory.SetByte(Linear(child, static_cast<uint16_t>(0x18 + handle)), number);
  }
  currentPsp = saved;
}

void DosKernel::ResetMachine() {
  files.Reset();
  fcbs.Reset();
  searches.clear();
  processes_.clear();
  // The tables below the programs' memory; that memory itself is cleared
  // block by block as programs are loaded into it, which leaves the code
  // of a program loaded again where it lay before as the processor
  // translated it.
  memory.Fill(0, 0, Linear(firstBlockSegment, 0));
  InstallTables(memory);
  arena.Reset(firstBlockSegment, memoryTopSegment);
  // The driver's PSP: the parent of the first program, with the standard
  // handles 0-4 (CON, CON, the error console, AUX, PRN).
  memory.SetWord(rootPspSegment, 0x00, 0x20CD);
  memory.SetWord(rootPspSegment, 0x02, memoryTopSegment);
  memory.SetWord(rootPspSegment, 0x16, rootPspSegment);
  memory.Fill(Linear(rootPspSegment, 0x18), closedHandle, jobFileTableSize);
  const uint8_t standard[5] = {FileTable::consoleEntry, FileTable::consoleEntry, FileTable::errorEntry,
                               FileTable::auxEntry, FileTable::printerEntry};
  memory.Write(Linear(rootPspSegment, 0x18), standard, sizeof standard);
  memory.SetWord(rootPspSegment, 0x32, jobFileTableSize);
  memory.SetWord(rootPspSegment, 0x34, 0x18);
  memory.SetWord(rootPspSegment, 0x36, rootPspSegment);
  for (uint16_t vector = 0x22; vector <= 0x24; ++vector) {
    uint16_t at = static_cast<uint16_t>(0x0A + (vector - 0x22) * 4);
    memory.SetWord(rootPspSegment, at, memory.Word(vector * 4u));
    memory.SetWord(rootPspSegment, static_cast<uint16_t>(at + 2), memory.Word(vector * 4u + 2));
  }
  currentPsp = rootPspSegment;
  dta = FarAddress{rootPspSegment, 0x80};
  lastCompletion = 0;
  lastError = 0;
  breakChecking = 0;
  verifying = 0;
  switchCharacter = '/';
  finished_ = false;
  breakRequested_ = false;
  endRun_ = false;
  ctrlCs_ = 0;
  ctrlCsTaken_ = 0;
  ctrlCSeen_ = false;
  ctrlCPending_ = false;
  checkingCall_ = false;
  callGivenUp_ = false;
  breakCall_.active = false;
  memory.Publish();
}

uint16_t DosKernel::RunProgram(const std::string& path, const std::string& tail, uint16_t& completion) {
  uint16_t error = Start(path, tail);
  if (error != dosOk) return error;
  while (!finished_) {
    RunResult result = cpu.Run(*this);
    if (finished_) break;
    if (breakRequested_) {
      TakeSignals();
      continue;
    }
    if (result.end == RunEnd::stopped) continue;  // a signal that a service took stopped it
    ReportFault(result);
    EndProgram(0, endedByError);
  }
  completion = completion_;
  return dosOk;
}

uint16_t DosKernel::Start(const std::string& path, const std::string& tail) {
  ResetMachine();
  DosName name(path.c_str());
  // The tail as a command interpreter gives it: a count, the bytes, a CR;
  // the FCBs parsed from its first two names.
  uint8_t tail128[128] = {};
  size_t count = tail.size() > 126 ? 126 : tail.size();
  tail128[0] = static_cast<uint8_t>(count);
  memcpy(tail128 + 1, tail.data(), count);
  tail128[1 + count] = '\r';
  uint32_t scratch = Linear(rootPspSegment, 0x80);
  memory.Write(scratch, tail128, 128);
  uint32_t text = scratch + 1;
  uint8_t fcbs[2][16];
  for (auto& fcb : fcbs) {
    uint32_t area = Linear(rootPspSegment, 0x5C);
    memory.Fill(area, 0, 16);
    ParseIntoFcb(memory, text, area, 0x01);
    memory.Read(area, fcb, 16);
  }
  uint16_t psp = 0;
  uint16_t error = Load(name, EnvironmentBlock(DosEnvironmentStrings(), path), tail128, fcbs[0], fcbs[1],
                        rootPspSegment, psp);
  if (error != dosOk) {
    // The program cannot start, as DOS's EXEC fails; what is wrong with the
    // file itself is worth saying.
    if (error == dosBadFormat || error == dosNotEnoughMemory || error == dosArenaTrashed) {
      processes_.push_back(Process{0, path, 0, dta, KeptRegisters{}});
      Report(std::string("cannot be loaded: ") + DosErrorText(error) +
             (loadFault_.empty() ? std::string() : " (" + loadFault_ + ")"));
      processes_.clear();
    }
    return error;
  }
  processes_.push_back(Process{psp, path, 0x0202, dta, KeptRegisters{}});
  WriteCurrentDirectories(*this);
  currentPsp = psp;
  dta = FarAddress{psp, 0x80};
  return dosOk;
}

uint16_t DosKernel::StartChild(const DosName& path, uint32_t block, bool execute) {
  uint16_t environment = memory.Word(block);
  FarAddress tailAddress{memory.Word(block + 4), memory.Word(block + 2)};
  FarAddress firstAddress{memory.Word(block + 8), memory.Word(block + 6)};
  FarAddress secondAddress{memory.Word(block + 12), memory.Word(block + 10)};
  uint8_t tail128[128];
  memory.Read(tailAddress.Linear(), tail128, 128);
  if (IsHostProgram(path)) {
    if (!execute) return dosBadFormat;  // a host program cannot be loaded without being run
    // A host program runs with the user's rights, out of reach of the DOS
    // view: a DOS program starts only those the user let it start.
    if (!DosProgramsMayStart(path)) {
      DosName full = ExpandPath(path);
      Report("cannot start " + std::string(full.Text(), full.Length()) +
             ": it is a host program, and DOS programs start only those in the directories of ZEL_HOST_EXEC");
      return dosAccessDenied;
    }
    // Started by the platform as the driver starts one, with the tail's
    // text up to its CR.
    LineText text;
    for (uint8_t i = 0; i < tail128[0] && i < 126 && tail128[1 + i] != '\r'; ++i) text.AppendByte(tail128[1 + i]);
    ExecuteProgram(path, text);
    if (lastDosError != dosOk) return lastDosError;
    lastCompletion = ChildExitCode();
    Succeed();
    return dosOk;
  }
  uint8_t firstFcb[16];
  uint8_t secondFcb[16];
  memory.Read(firstAddress.Linear(), firstFcb, 16);
  memory.Read(secondAddress.Linear(), secondFcb, 16);
  DosName full = ExpandPath(path);
  std::string fullPath(full.Text(), full.Length());
  std::vector<std::string> strings =
      StringsAt(memory, environment != 0 ? environment : memory.Word(currentPsp, 0x2C));
  CallerReturn back = Caller();
  KeptRegisters kept{Get(Register::ax), Get(Register::bx), Get(Register::cx), Get(Register::dx), Get(Register::si),
                     Get(Register::di), Get(Register::bp), Get(Register::ds), Get(Register::es)};
  uint16_t live[registerCount];
  for (int r = 0; r < registerCount; ++r) live[r] = Get(static_cast<Register>(r));
  uint16_t parent = currentPsp;
  uint16_t psp = 0;
  uint16_t error = Load(path, EnvironmentBlock(strings, fullPath), tail128, firstFcb, secondFcb, parent, psp);
  if (error != dosOk) return error;  // the parent's registers are as they were
  // The parent goes on after its call: its stack in its PSP, the place in
  // the child's PSP and in vector 22h.
  memory.SetWord(parent, 0x2E, back.sp);
  memory.SetWord(parent, 0x30, back.ss);
  memory.SetWord(psp, 0x0A, back.ip);
  memory.SetWord(psp, 0x0C, back.cs);
  memory.SetWord(0x22 * 4, back.ip);
  memory.SetWord(0x22 * 4 + 2, back.cs);
  processes_.push_back(Process{psp, fullPath, back.flags, dta, kept});
  currentPsp = psp;
  dta = FarAddress{psp, 0x80};
  if (!execute) {
    uint16_t sp = static_cast<uint16_t>(Get(Register::sp) - 2);
    memory.SetWord(Linear(Get(Register::ss), sp), Get(Register::ax));
    memory.SetWord(block + 0x0E, sp);
    memory.SetWord(block + 0x10, Get(Register::ss));
    memory.SetWord(block + 0x12, Get(Register::ip));
    memory.SetWord(block + 0x14, Get(Register::cs));
    for (int r = 0; r < registerCount; ++r) Set(static_cast<Register>(r), live[r]);
    Succeed();
  }
  memory.Publish();
  return dosOk;
}

void DosKernel::StayResident(uint8_t code, uint16_t paragraphs) {
  if (processes_.empty()) return;
  uint16_t psp = processes_.back().psp;
  uint16_t largest = 0;
  constexpr uint16_t fewestKept = 6;  // DOS keeps at least the PSP's first 96 bytes
  arena.Resize(psp, paragraphs < fewestKept ? fewestKept : paragraphs, largest);
  memory.SetWord(psp, 0x02, static_cast<uint16_t>(psp + arena.SizeOf(psp)));
  resident_ = true;
  EndProgram(code, endedResident);
  resident_ = false;
}

void DosKernel::EndLeftPrograms() {
  bool below = false;
  for (size_t i = 0; i + 1 < processes_.size(); ++i) below = below || processes_[i].psp == currentPsp;
  if (!below) return;
  uint16_t ending = currentPsp;
  while (processes_.back().psp != ending) EndProgram(0, endedNormally);
  currentPsp = ending;
}

uint16_t DosKernel::LoadOverlay(const DosName& path, uint32_t block) {
  uint16_t segment = memory.Word(block);
  uint16_t factor = memory.Word(block + 2);
  std::vector<uint8_t> file;
  uint16_t error = ReadProgramFile(path, file);
  if (error != dosOk) return error;
  ProgramImage image;
  error = ReadProgramImage(file.data(), file.size(), image);
  if (error == dosNotEnoughMemory && !image.exe) {  // an overlay is no .COM file: take its bytes
    image.imageSize = file.size() < memorySize ? file.size() : memorySize;
    error = dosOk;
  }
  if (error != dosOk) return error;
  memory.Write(Linear(segment, 0), file.data() + image.imageStart, static_cast<uint32_t>(image.imageSize));
  for (const Relocation& relocation : image.relocations) {
    uint32_t at = Linear(segment, 0) + ((static_cast<uint32_t>(relocation.segment) * 16 + relocation.offset) & 0xFFFFF);
    memory.SetWord(at, static_cast<uint16_t>(memory.Word(at) + factor));
  }
  memory.Publish();
  return dosOk;
}

}  // namespace machine
}  // namespace zel
