// The DOS of the machine on any sequence of calls: INT 21h (and the BIOS and
// multiplex interrupts) with registers and memory from the input, made by
// a program in a scratch directory that is drive C:. Whatever a program
// asks, the DOS keeps its own state whole: no sanitizer finding, every
// handle of the program either closed or an entry of the file table, and
// when the program ends every host file it opened is closed again.
#include <fcntl.h>
#include <ftw.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/stat.h>
#include <stdint.h>
#include <unistd.h>

#include <set>
#include <string>

#include "fuzz_support.h"
#include "machine/fake_cpu.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_kernel.h"
#include "platform/program_services.h"

using namespace zel;
using namespace zel::fuzz;
using namespace zel::machine;

namespace {

// One call in the input: the interrupt, the registers, and 16 bytes put at
// DS:DX and DS:SI (names, buffers) before it.
struct Call {
  uint8_t interrupt;
  uint16_t ax, bx, cx, dx, si, di;
  uint8_t segments;  // which segment DS and ES take: the PSP, the environment or 0
  uint8_t bytes[16];
};
constexpr size_t callSize = 1 + 12 + 1 + 16;

const uint8_t interrupts[] = {0x21, 0x21, 0x21, 0x21, 0x21, 0x21, 0x10, 0x16, 0x1A, 0x2F, 0x20, 0x11, 0x12};

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

Call Decode(const uint8_t* at) {
  Call call;
  call.interrupt = interrupts[at[0] % sizeof interrupts];
  call.ax = Word(at + 1);
  call.bx = Word(at + 3);
  call.cx = Word(at + 5);
  call.dx = Word(at + 7);
  call.si = Word(at + 9);
  call.di = Word(at + 11);
  call.segments = at[13];
  for (int i = 0; i < 16; ++i) call.bytes[i] = at[14 + i];
  return call;
}

uint16_t SegmentOf(DosKernel& dos, uint8_t choice) {
  switch (choice % 4) {
    case 0: case 1: return dos.currentPsp;
    case 2: return dos.memory.Word(dos.currentPsp, 0x2C);
    default: return 0x0000;  // the interrupt table
  }
}

void CheckHandles(DosKernel& dos, const std::string& context) {
  uint16_t count = dos.memory.Word(dos.currentPsp, 0x32);
  for (uint16_t handle = 0; handle < count && handle < 256; ++handle) {
    uint32_t entry = dos.HandleEntry(handle);
    if (entry == 0) continue;
    uint8_t number = dos.memory.Byte(entry);
    if (number == 0xFF) continue;
    // A program may write its own table; an entry the table does not hold
    // must read as a closed handle.
    OpenFile* file = dos.FileOf(handle);
    if (file != nullptr) Check(file->references > 0, "a handle on a closed entry", context);
  }
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW* where) {
  if (where->level > 0) remove(path);
  return 0;
}

// The scratch directory emptied of all a run made there (files, and
// directories a program made or removed), then its three directories again.
void Wipe() {
  const std::string& root = ScratchRoot();
  nftw(root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  for (const char* sub : {"/SUB", "/INC", "/LIBS"}) mkdir((root + sub).c_str(), 0755);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int errors = -1;
  static bool started = [] {
    StartOnce();
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);  // console input reads end at once
    close(null);
    return true;
  }();
  (void)started;
  ReturnToRoot();
  Wipe();
  WriteScratchFile("PROG.COM", std::string("\xCD\x20", 2));
  // The screen and the error console go to a file of their own.
  if (errors >= 0) CloseHandle(errors);
  CreateWriteHandle(DosName("C:\\SUB\\SCREEN.TXT"), errors);

  std::set<int> before = OpenDescriptors();
  static FakeCpu cpu;
  static DosKernel dos(cpu);
  dos.errorOutput = errors;
  Check(dos.Start("C:\\PROG.COM", " A.TXT B.TXT") == dosOk, "the program does not load", "");
  std::string context;
  for (size_t at = 0; at + callSize <= size && !dos.Finished(); at += callSize) {
    Call call = Decode(data + at);
    uint16_t ds = SegmentOf(dos, call.segments);
    uint16_t es = SegmentOf(dos, static_cast<uint8_t>(call.segments >> 2));
    dos.memory.Write(Linear(ds, call.dx), call.bytes, sizeof call.bytes);
    dos.memory.Write(Linear(ds, call.si), call.bytes, sizeof call.bytes);
    cpu.Set(Register::ax, call.ax);
    cpu.Set(Register::bx, call.bx);
    cpu.Set(Register::cx, call.cx);
    cpu.Set(Register::dx, call.dx);
    cpu.Set(Register::si, call.si);
    cpu.Set(Register::di, call.di);
    cpu.Set(Register::ds, ds);
    cpu.Set(Register::es, es);
    cpu.Set(Register::cs, dos.currentPsp);
    cpu.Set(Register::ip, 0x0102);
    cpu.Set(Register::ss, dos.currentPsp);
    cpu.Set(Register::sp, 0xFFF0);
    char text[96];
    snprintf(text, sizeof text, "INT %02Xh AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X; ", call.interrupt,
             call.ax, call.bx, call.cx, call.dx, call.si, call.di);
    context += text;
    dos.Interrupt(call.interrupt);
    if (!dos.Finished()) CheckHandles(dos, context);
  }
  // Every program still running ends; then no file of theirs is open.
  for (int programs = 0; !dos.Finished() && programs < 1000; ++programs) dos.EndProgram(0, 0);
  Check(dos.Finished(), "the programs do not end", context);
  int left = CloseNewDescriptors(before);
  Check(left == 0, "the machine left host files open", context + " (" + std::to_string(left) + ")");
  return 0;
}
