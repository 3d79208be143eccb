#include "platform/machine/exe_image.h"

#include "platform/dos_services.h"

namespace zel {
namespace machine {

namespace {

constexpr size_t headerBytes = 0x1C;  // up to the overlay number

uint16_t WordAt(const uint8_t* bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The offset in the image of a segment:offset from its start.
size_t ImageOffset(uint16_t segment, uint16_t offset) {
  return (static_cast<size_t>(segment) * 16 + offset) & 0xFFFFF;
}

uint16_t Refuse(ProgramImage& image, uint16_t error, const char* fault) {
  image.fault = fault;
  return error;
}

}  // namespace

bool HasExeSignature(const uint8_t* bytes, size_t size) {
  return size >= 2 && ((bytes[0] == 'M' && bytes[1] == 'Z') || (bytes[0] == 'Z' && bytes[1] == 'M'));
}

uint16_t ReadProgramImage(const uint8_t* bytes, size_t size, ProgramImage& image) {
  image = ProgramImage();
  if (!HasExeSignature(bytes, size)) {
    if (size > largestComFile) return Refuse(image, dosNotEnoughMemory, "a .COM program holds at most 65,280 bytes");
    image.imageSize = size;
    return dosOk;
  }
  image.exe = true;
  if (size < headerBytes) return Refuse(image, dosBadFormat, "the file ends inside its .EXE header");
  uint16_t lastPage = WordAt(bytes, 0x02);
  uint16_t pages = WordAt(bytes, 0x04);
  uint16_t relocationCount = WordAt(bytes, 0x06);
  uint16_t headerParagraphs = WordAt(bytes, 0x08);
  image.minExtra = WordAt(bytes, 0x0A);
  image.maxExtra = WordAt(bytes, 0x0C);
  image.ss = WordAt(bytes, 0x0E);
  image.sp = WordAt(bytes, 0x10);
  image.ip = WordAt(bytes, 0x14);
  image.cs = WordAt(bytes, 0x16);
  uint16_t relocationTable = WordAt(bytes, 0x18);

  // The file as the header counts it: whole pages, the last one partly
  // used (0 means full; DOS takes a count past 512 as full too).
  if (pages == 0) return Refuse(image, dosBadFormat, "its .EXE header counts no pages");
  size_t lastUsed = lastPage == 0 || lastPage >= 512 ? 512 : lastPage;
  size_t declared = static_cast<size_t>(pages) * 512 - (512 - lastUsed);
  image.imageStart = static_cast<size_t>(headerParagraphs) * 16;
  if (image.imageStart < headerBytes || image.imageStart > declared || image.imageStart > size) {
    return Refuse(image, dosBadFormat, "its .EXE header puts the image outside the file");
  }
  // DOS loads what the file holds of a declared image; a file cut inside
  // its header or its relocations cannot be loaded at all.
  size_t end = declared < size ? declared : size;
  image.imageSize = end - image.imageStart;
  // An entry point past the bytes loaded would run whatever memory holds.
  // Segments wrap as in real mode: CS FFF0h with IP 100h is the image's
  // first byte (the PSP's segment, as for a .COM file).
  if (ImageOffset(image.cs, image.ip) >= image.imageSize) {
    return Refuse(image, dosBadFormat, "its entry point lies past the image");
  }
  size_t tableEnd = static_cast<size_t>(relocationTable) + static_cast<size_t>(relocationCount) * 4;
  if (relocationCount > 0 && (relocationTable < headerBytes || tableEnd > size)) {
    return Refuse(image, dosBadFormat, "its relocation table lies outside the file");
  }
  image.relocations.reserve(relocationCount);
  for (uint16_t i = 0; i < relocationCount; ++i) {
    size_t at = relocationTable + static_cast<size_t>(i) * 4;
    Relocation relocation{WordAt(bytes, at), WordAt(bytes, at + 2)};
    // A fix-up outside the image would write into memory the program does
    // not own.
    size_t target = ImageOffset(relocation.segment, relocation.offset);
    if (target + 2 > image.imageSize) return Refuse(image, dosBadFormat, "a relocation points past the image");
    image.relocations.push_back(relocation);
  }
  return dosOk;
}

}  // namespace machine
}  // namespace zel
