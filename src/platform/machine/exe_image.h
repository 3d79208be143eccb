// The layout of a DOS program file: an .EXE's header and relocation table
// read and checked against the file, or a .COM file's bytes as they are.
// Nothing is written here; the loader places what this describes.
#ifndef ZEL_PLATFORM_MACHINE_EXE_IMAGE_H
#define ZEL_PLATFORM_MACHINE_EXE_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace zel {
namespace machine {

struct Relocation {
  uint16_t offset;
  uint16_t segment;  // from the start of the image
};

struct ProgramImage {
  bool exe = false;
  size_t imageStart = 0;   // where the image begins in the file
  size_t imageSize = 0;    // bytes of the image
  uint16_t minExtra = 0;   // paragraphs wanted after the image
  uint16_t maxExtra = 0;
  uint16_t ss = 0, sp = 0, cs = 0, ip = 0;  // segments from the start of the image
  std::vector<Relocation> relocations;
  // What is wrong with a file that ReadProgramImage refuses, for people.
  const char* fault = "";

  // Paragraphs the image takes.
  uint32_t ImageParagraphs() const { return static_cast<uint32_t>((imageSize + 15) / 16); }
};

// The largest .COM file DOS loads: 64 KB less the PSP and the first stack
// word.
constexpr size_t largestComFile = 0xFF00;

// True when the bytes begin with an .EXE signature ("MZ", or "ZM").
bool HasExeSignature(const uint8_t* bytes, size_t size);

// Reads the layout of a program file: 0, dosBadFormat (11) for an .EXE
// header that is truncated, contradicts itself or points past the file, or
// whose relocations lie outside the image, or dosNotEnoughMemory (8) for a
// .COM file too large to load.
uint16_t ReadProgramImage(const uint8_t* bytes, size_t size, ProgramImage& image);

}  // namespace machine
}  // namespace zel

#endif
