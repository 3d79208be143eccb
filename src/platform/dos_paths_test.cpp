// Path expansion against the current drive and each drive's own current
// directory, and path splitting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/dos_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;
using testing::Text;

class ExpandPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("c/work/sub");
    box.MakeDirectory("d/dir");
    box.StartDos("C=" + box.Host("c") + ";D=" + box.Host("d"), "c/work/sub");
    ASSERT_EQ(ChangeDirectory("D:\\DIR"), dosOk);
    ASSERT_EQ(ChangeDirectory("C:"), dosOk);
  }
  void TearDown() override { unsetenv("ZEL_DRIVES"); }
  DosSandbox box;
};

TEST_F(ExpandPathTest, GivesFullUpperCasePaths) {
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"", "C:\\WORK\\SUB\\"},  // the current directory, with its backslash
      {"prog.bas", "C:\\WORK\\SUB\\PROG.BAS"},
      {".\\prog.bas", "C:\\WORK\\SUB\\PROG.BAS"},
      {"..\\x", "C:\\WORK\\X"},
      {"..", "C:\\WORK"},
      {"..\\", "C:\\WORK\\"},
      {"..\\..\\..\\..\\x", "C:\\X"},  // never above the root
      {"\\..\\..", "C:\\"},
      {"\\", "C:\\"},
      {"\\a\\.\\b\\..\\c", "C:\\A\\C"},
      {"\\a\\\\b", "C:\\A\\B"},
      {"C:", "C:\\WORK\\SUB\\"},
      {"c:x", "C:\\WORK\\SUB\\X"},
      {"C:\\x", "C:\\X"},
      {"d:", "D:\\DIR\\"},  // D keeps its own directory
      {"d:x.y", "D:\\DIR\\X.Y"},
      {"D:..\\..", "D:\\"},
      {"d:\\", "D:\\"},
      // '/' separates as the backslash does; the full path has backslashes.
      {"a/b", "C:\\WORK\\SUB\\A\\B"},
      {"./ctype.h", "C:\\WORK\\SUB\\CTYPE.H"},
      {"C:/INC/ctype.h", "C:\\INC\\CTYPE.H"},
      {"/x/../y/", "C:\\Y\\"},
      {"d:/", "D:\\"},
      {"\x95/a", "C:\\WORK\\SUB\\\x95/A"},  // the second byte of a character
      {"q:x", "Q:\\X"},               // a drive that is not mapped
      {"1:x", "1:\\X"},
      {"\xE0:x", "C:\\WORK\\SUB\\\xE0:X"},  // a lead byte is no drive letter
      // The second byte of a double-byte character is neither a separator
      // nor upper-cased; the byte after the character is.
      {"\x95\\a", "C:\\WORK\\SUB\\\x95\\A"},
      {"\x82\x61" "b", "C:\\WORK\\SUB\\\x82\x61" "B"},
      {"\\\x95\\x\\..\\y", "C:\\Y"},
      {"\\a\\\x95\\\\..", "C:\\A"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ExpandPath(Dos(c.name))), c.full) << c.name;
}

// DOS names no path past 79 bytes and no directory part (through the last
// backslash) past 67; the current directory, C:\WORK\SUB, counts in.
TEST_F(ExpandPathTest, KnowsWhereDosPathsEnd) {
  const std::string deep59 = std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" + std::string(8, 'C') +
                             "\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F') +
                             "\\" + std::string(5, 'G');  // 59 bytes
  struct Case {
    std::string name;
    size_t length;  // of the full path
    bool within;
  } cases[] = {
      {"PROG.BAS", 20, true},
      {"C:\\" + deep59 + "\\123\\PROG.BAS", 75, true},     // directory part 67
      {"C:\\" + deep59 + "\\1234\\P.BAS", 73, false},      // directory part 68
      {"C:\\" + deep59 + "\\123\\PROGRAM1.BAS", 79, true},  // the whole 79
      {deep59 + "\\1\\PROGRAM1.BAS", 86, false},             // the whole 86 from here
      {"..\\..\\" + deep59 + "\\1234\\..\\P.BAS", 68, true},  // as resolved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosName full;
    EXPECT_EQ(ExpandPathWithinLimits(Dos(c.name), full), c.within);
    EXPECT_EQ(Text(full), Text(ExpandPath(Dos(c.name))));
    EXPECT_EQ(Text(full).size(), std::min<size_t>(c.length, 79));
  }
}

TEST_F(ExpandPathTest, EndsTheNameAtAZeroByte) {
  // A name taken from a file (an include line) can hold zero bytes; the
  // file found or opened under it is the one named by the bytes before.
  EXPECT_EQ(Text(ExpandPath(Dos(std::string("b.bi\0\0 (6) x", 12)))), "C:\\WORK\\SUB\\B.BI");
  EXPECT_EQ(Text(ExpandPath(Dos(std::string("\0a", 2)))), "C:\\WORK\\SUB\\");
}

TEST_F(ExpandPathTest, StepsUpBeforeCuttingTo79Bytes) {
  std::string name = std::string(40, 'a') + "\\..\\" + std::string(30, 'b');
  // The current directory and the name pass 79 bytes together.
  EXPECT_EQ(Text(ExpandPath(Dos(name))), "C:\\WORK\\SUB\\" + std::string(30, 'B'));
  std::string longer = std::string(80, 'x');
  EXPECT_EQ(Text(ExpandPath(Dos(longer))), "C:\\WORK\\SUB\\" + std::string(79 - 12, 'X'));
}

TEST(SplitPathTest, SplitsDirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\WORK\\PROG.BAS", "C:\\WORK\\", "PROG", ".BAS"},
      {"PROG", "", "PROG", ""},
      {"C:PROG.OBJ", "C:", "PROG", ".OBJ"},
      {"C:\\", "C:\\", "", ""},
      {"A.B\\C", "A.B\\", "C", ""},
      {"C:/INC/CTYPE.H", "C:/INC/", "CTYPE", ".H"},
      {"X.Y.Z", "", "X", ".Y.Z"},
      {".BAS", "", "", ".BAS"},
      {"LONGERNAME.BASIC", "", "LONGERNA", ".BAS"},  // parts cut to 8 and 4
      {"\x95\\A.B", "", "\x95\\A", ".B"},  // a trail byte is no separator
      {"D:\\\x95\\\\F", "D:\\\x95\\\\", "F", ""},
  };
  for (const Case& c : cases) {
    DirectoryPart dir = "junk";
    NamePart name = "junk";
    ExtensionPart ext = "junk";
    SplitPath(Dos(c.path), dir, name, ext);
    EXPECT_EQ(Text(dir), c.dir) << c.path;
    EXPECT_EQ(Text(name), c.name) << c.path;
    EXPECT_EQ(Text(ext), c.ext) << c.path;
  }
}

}  // namespace
}  // namespace zel
