// The loader of DOS programs on any file: the layout of .EXE files and the
// whole load into the machine's memory (environment, PSP, image,
// relocations, registers). A load either fails with one of EXEC's errors or
// leaves the memory-control-block chain whole, the program inside its own
// block, and the interrupt table, the DOS tables and the ROM as they were.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "machine/fake_cpu.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/exe_image.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

using namespace zel;
using namespace zel::fuzz;
using namespace zel::machine;

namespace {

// The tables below the programs' memory and the ROM as a fresh machine
// holds them, but for the program segment prefix that stands for the
// driver (the loader writes the first program's command tail there) and
// the current directory structure (the drives' directories at the start).
struct Pristine {
  FakeCpu cpu;
  GuestMemory memory{cpu};
  Pristine() { InstallTables(memory); }
};

void CheckLayout(const std::vector<uint8_t>& file, const ProgramImage& image, const std::string& context) {
  if (!image.exe) {
    Check(file.size() <= largestComFile, "a .COM file past 64 KB accepted", context);
    return;
  }
  Check(image.imageStart + image.imageSize <= file.size(), "an image past the file", context);
  Check(((image.cs * 16u + image.ip) & 0xFFFFF) < image.imageSize, "an entry past the image", context);
  for (const Relocation& r : image.relocations) {
    Check(((r.segment * 16u + r.offset) & 0xFFFFF) + 2 <= image.imageSize, "a relocation past the image", context);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  static Pristine pristine;
  // The first byte: the length of the command tail that follows it; the
  // rest is the program file.
  if (size == 0) return 0;
  size_t tailLength = data[0] % 128;
  if (tailLength > size - 1) tailLength = size - 1;
  std::string tail(reinterpret_cast<const char*>(data + 1), tailLength);
  std::vector<uint8_t> file(data + 1 + tailLength, data + size);
  std::string context = "file of " + std::to_string(file.size()) + " bytes " +
                        Shown(std::string(file.begin(), file.begin() + (file.size() < 64 ? file.size() : 64))) +
                        ", tail " + Shown(tail);

  ProgramImage image;
  uint16_t layout = ReadProgramImage(file.data(), file.size(), image);
  Check(layout == dosOk || layout == dosBadFormat || layout == dosNotEnoughMemory, "an error EXEC does not give",
        context);
  if (layout == dosOk) CheckLayout(file, image, context);

  ClearScratch();
  WriteScratchFile("PROG.EXE", std::string(file.begin(), file.end()));
  static FakeCpu cpu;
  static DosKernel dos(cpu);
  uint16_t error = dos.Start("C:\\PROG.EXE", tail);
  Check(error == layout || (layout == dosOk && error == dosNotEnoughMemory), "the load and the layout disagree",
        context + ", load error " + std::to_string(error) + ", layout " + std::to_string(layout));
  if (error != dosOk) return 0;

  Check(dos.arena.Intact(), "the chain of memory control blocks broken by a load", context);
  uint16_t psp = dos.currentPsp;
  Check(psp > firstBlockSegment, "a program below the memory of programs", context);
  uint32_t blockStart = Linear(psp, 0);
  uint32_t blockEnd = Linear(static_cast<uint16_t>(psp + dos.arena.SizeOf(psp)), 0);
  uint32_t entry = Linear(cpu.Get(Register::cs), cpu.Get(Register::ip));
  Check(entry >= blockStart && entry < blockEnd, "an entry outside the program's block", context);
  Check(dos.memory.Word(psp, 2) == psp + dos.arena.SizeOf(psp), "the PSP's top is not the block's end", context);
  // Nothing but the driver's PSP and the drives' directories changes below
  // the first block.
  for (uint32_t at = 0; at < Linear(firstBlockSegment, 0); ++at) {
    if (at >= Linear(rootPspSegment, 0) && at < Linear(rootPspSegment, 0x100)) continue;
    uint32_t directories = Linear(currentDirectorySegment, 0);
    if (at >= directories && at < directories + 26 * currentDirectoryEntrySize) continue;
    if (dos.memory.Byte(at) != pristine.memory.Byte(at)) {
      Finding("a load wrote below the programs' memory", context + " at " + std::to_string(at));
    }
  }
  for (uint32_t at = Linear(romSegment, 0); at < memorySize; ++at) {
    if (dos.memory.Byte(at) != pristine.memory.Byte(at)) Finding("a load wrote into the ROM", context);
  }
  return 0;
}
