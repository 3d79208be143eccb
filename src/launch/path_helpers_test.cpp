#include "launch/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

NameText Name(const std::string& bytes) {
  NameText text;
  text.AppendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return text;
}

std::string Bytes(const NameText& text) { return std::string(text.Text(), text.Length()); }

// 0x95 0x5C is one double-byte character whose second byte is a backslash.
const std::string kanjiWithBackslash = "\x95\x5C";

TEST(NameStartTest, PositionAfterTheLastSeparator) {
  struct Case {
    std::string path;
    uint16_t expected;
  } cases[] = {
      {"PROG", 1},
      {"C:PROG", 3},
      {"A/B/C", 5},
      {"C:\\BIN\\", 8},
      {"C:\\WORK\\PROG.BAS", 9},
      {"", 1},
      {"C:\\" + kanjiWithBackslash + "X", 4},
      {kanjiWithBackslash + "BC", 1},
      {"\\" + kanjiWithBackslash, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(NameStart(Name(c.path)), c.expected) << c.path;
}

TEST(ExtensionDotTest, DotOfTheLastComponentOnly) {
  struct Case {
    std::string path;
    uint16_t expected;
  } cases[] = {
      {"DIR.X\\PROG", 0},
      {"C:\\A\\B.BAS", 7},
      {"PROG.", 5},
      {"PROG", 0},
      {"A.B.C", 4},
      {"DIR.X/PROG", 0},
      {"C:.X", 3},  // a drive colon does not clear the dot
      {"PROG." + kanjiWithBackslash, 5},
      {"A" + kanjiWithBackslash + ".B", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionDot(Name(c.path)), c.expected) << c.path;
}

TEST(JoinPathTest, InsertsABackslashOnlyWhenNeeded) {
  struct Case {
    std::string dir;
    std::string name;
    std::string expected;
  } cases[] = {
      {"C:", "BC", "C:BC"},
      {"C:\\BIN\\", "BC", "C:\\BIN\\BC"},
      {"C:\\BIN", "BC", "C:\\BIN\\BC"},
      {"C:/BIN/", "BC", "C:/BIN/BC"},
      {"", "BC", "BC"},
      {"C:\\BIN", "", "C:\\BIN"},
      {"C:\\BIN", "\\DOS\\BC", "\\DOS\\BC"},
      {"C:\\BIN", "/DOS/BC", "/DOS/BC"},
      {"C:\\BIN", "D:BC", "D:BC"},
      {"C:\\" + kanjiWithBackslash, "BC", "C:\\" + kanjiWithBackslash + "\\BC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(JoinPath(Name(c.dir), Name(c.name))), c.expected) << c.dir << " + " << c.name;
  }
}

TEST(JoinPathTest, LongResultKeepsItsFirst80Bytes) {
  std::string dir = "C:\\" + std::string(70, 'D');
  std::string joined = Bytes(JoinPath(Name(dir), Name("ABCDEFGHIJ.EXE")));
  EXPECT_EQ(joined, (dir + "\\ABCDEFGHIJ.EXE").substr(0, 80));
}

TEST(SetExtensionTest, AddsOrReplaces) {
  struct Case {
    std::string path;
    const char* ext;
    char mode;
    std::string expected;
  } cases[] = {
      {"PROG", "COM", '-', "PROG.COM"},
      {"PROG.EXE", "BAT", '-', "PROG.BAT"},
      {"PROG.", "COM", '-', "PROG.COM"},
      {"DIR.X\\PROG", "COM", '-', "DIR.X\\PROG.COM"},
      {"PROG.EXE", "COM", '+', "PROG.EXE"},
      {"PROG", "COM", '+', "PROG.COM"},
      {"DIR.X\\PROG", "OBJ", '+', "DIR.X\\PROG.OBJ"},
      {"PROG.B", "BAS", '-', "PROG.BAS"},
      {"PROG.X" + kanjiWithBackslash, "COM", '-', "PROG.COM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(SetExtension(Name(c.path), c.ext, static_cast<uint8_t>(c.mode))), c.expected)
        << c.path << " " << c.mode << c.ext;
  }
}

}  // namespace
}  // namespace zel
