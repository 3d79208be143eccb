// The layout of program files: what a header and its relocations say, and
// which files cannot be loaded.
#include "platform/machine/exe_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"

namespace zel {
namespace machine {
namespace {

// An .EXE file: a header of `headerParagraphs`, `imageBytes` of image, the
// relocations in the header at 1Ch.
struct Exe {
  uint16_t headerParagraphs = 2;
  size_t imageBytes = 100;
  uint16_t minExtra = 0x10, maxExtra = 0xFFFF;
  uint16_t ss = 0, sp = 0x100, cs = 0, ip = 0;
  std::vector<Relocation> relocations;
  // Changes made after the header is written.
  size_t cutTo = 0;
  int declaredExtra = 0;  // bytes the header declares beyond the file

  std::vector<uint8_t> Bytes() const {
    size_t total = headerParagraphs * 16u + imageBytes;
    size_t declared = total + declaredExtra;
    std::vector<uint8_t> bytes(total, 0x90);
    auto put = [&bytes](size_t at, uint16_t value) {
      bytes[at] = static_cast<uint8_t>(value);
      bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put(0x02, static_cast<uint16_t>(declared % 512));
    put(0x04, static_cast<uint16_t>((declared + 511) / 512));
    put(0x06, static_cast<uint16_t>(relocations.size()));
    put(0x08, headerParagraphs);
    put(0x0A, minExtra);
    put(0x0C, maxExtra);
    put(0x0E, ss);
    put(0x10, sp);
    put(0x14, ip);
    put(0x16, cs);
    put(0x18, 0x1C);
    for (size_t i = 0; i < relocations.size(); ++i) {
      put(0x1C + i * 4, relocations[i].offset);
      put(0x1E + i * 4, relocations[i].segment);
    }
    if (cutTo != 0) bytes.resize(cutTo);
    return bytes;
  }
};

uint16_t Read(const std::vector<uint8_t>& bytes, ProgramImage& image) {
  return ReadProgramImage(bytes.data(), bytes.size(), image);
}

TEST(ExeImageTest, TheHeaderGivesTheImageItsEntryAndItsRelocations) {
  Exe exe;
  exe.headerParagraphs = 4;
  exe.imageBytes = 1000;
  exe.minExtra = 0x20;
  exe.maxExtra = 0x40;
  exe.ss = 0x30;
  exe.sp = 0x200;
  exe.cs = 0x01;
  exe.ip = 0x10;
  exe.relocations = {{0x0004, 0x0000}, {0x0002, 0x003E}};
  ProgramImage image;
  ASSERT_EQ(Read(exe.Bytes(), image), dosOk);
  EXPECT_TRUE(image.exe);
  EXPECT_EQ(image.imageStart, 64u);
  EXPECT_EQ(image.imageSize, 1000u);
  EXPECT_EQ(image.ImageParagraphs(), 63u);
  EXPECT_EQ(image.minExtra, 0x20);
  EXPECT_EQ(image.maxExtra, 0x40);
  EXPECT_EQ(image.ss, 0x30);
  EXPECT_EQ(image.sp, 0x200);
  EXPECT_EQ(image.cs, 0x01);
  EXPECT_EQ(image.ip, 0x10);
  ASSERT_EQ(image.relocations.size(), 2u);
  EXPECT_EQ(image.relocations[1].segment, 0x3E);
  EXPECT_EQ(image.relocations[1].offset, 0x02);
}

TEST(ExeImageTest, ReadsBothSignaturesAndTakesOtherFilesAsComFiles) {
  Exe exe;
  std::vector<uint8_t> bytes = exe.Bytes();
  bytes[0] = 'Z';
  bytes[1] = 'M';
  ProgramImage image;
  EXPECT_EQ(Read(bytes, image), dosOk);
  EXPECT_TRUE(image.exe);

  std::vector<uint8_t> com = {0xB4, 0x4C, 0xCD, 0x21};
  EXPECT_EQ(Read(com, image), dosOk);
  EXPECT_FALSE(image.exe);
  EXPECT_EQ(image.imageStart, 0u);
  EXPECT_EQ(image.imageSize, 4u);
  std::vector<uint8_t> largest(largestComFile, 0x90);
  EXPECT_EQ(Read(largest, image), dosOk);
  largest.push_back(0x90);
  EXPECT_EQ(Read(largest, image), dosNotEnoughMemory);  // a .COM file must fit its 64 KB segment
}

// A file shorter than its header declares is loaded as far as it goes, as
// DOS does, if the entry point still lies in what is there.
TEST(ExeImageTest, AShortImageLoadsWhatTheFileHolds) {
  Exe exe;
  exe.declaredExtra = 4096;
  ProgramImage image;
  ASSERT_EQ(Read(exe.Bytes(), image), dosOk);
  EXPECT_EQ(image.imageSize, 100u);
  exe.ip = 100;
  EXPECT_EQ(Read(exe.Bytes(), image), dosBadFormat);
}

// CS FFF0h with IP 100h, the entry of a program converted from a .COM
// file, is the image's first byte: segments wrap.
TEST(ExeImageTest, SegmentsWrapAsInRealMode) {
  Exe exe;
  exe.cs = 0xFFF0;
  exe.ip = 0x0100;
  exe.relocations = {{0x0110, 0xFFF0}};
  ProgramImage image;
  EXPECT_EQ(Read(exe.Bytes(), image), dosOk);
}

TEST(ExeImageTest, RefusesHeadersThatCannotBeLoaded) {
  struct Case {
    const char* what;
    Exe exe;
    std::string fault = "";  // what the refusal says
  };
  std::vector<Case> cases;
  Exe base;
  cases.push_back({"cut inside the header", base, "the file ends inside its .EXE header"});
  cases.back().exe.cutTo = 20;
  cases.push_back({"header larger than the file", base, "its .EXE header puts the image outside the file"});
  cases.back().exe.cutTo = 30;
  cases.back().exe.imageBytes = 0;
  cases.back().exe.headerParagraphs = 4;
  cases.push_back({"relocation table past the file", base, "its relocation table lies outside the file"});
  cases.back().exe.relocations.assign(10, Relocation{0, 0});
  cases.back().exe.headerParagraphs = 2;
  cases.back().exe.cutTo = 40;
  cases.push_back({"relocation past the image", base, "a relocation points past the image"});
  cases.back().exe.relocations = {{99, 0}};
  cases.push_back({"relocation past the image by its segment", base, "a relocation points past the image"});
  cases.back().exe.relocations = {{0, 7}};
  cases.push_back({"entry past the image", base, "its entry point lies past the image"});
  cases.back().exe.cs = 0x10;
  cases.push_back({"header paragraphs shorter than the header", base,
                   "its .EXE header puts the image outside the file"});
  cases.back().exe.headerParagraphs = 1;
  for (const Case& c : cases) {
    ProgramImage image;
    EXPECT_EQ(Read(c.exe.Bytes(), image), dosBadFormat) << c.what;
    EXPECT_EQ(std::string(image.fault), c.fault) << c.what;
  }
  std::vector<uint8_t> noPages = base.Bytes();
  noPages[4] = noPages[5] = 0;
  ProgramImage image;
  EXPECT_EQ(Read(noPages, image), dosBadFormat) << "no pages";
  EXPECT_EQ(std::string(image.fault), "its .EXE header counts no pages");
}

}  // namespace
}  // namespace machine
}  // namespace zel
