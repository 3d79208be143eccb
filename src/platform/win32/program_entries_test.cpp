// The directory services of DOS programs over Windows: listings in the
// POSIX backend's order under 8.3 names, renames and directories with the
// DOS view's refusals, attributes, and the environment a program gets.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h names its own RemoveDirectory; the DOS service keeps its name.
#undef RemoveDirectory

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/program_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;

// "NAME:attributes:size" for each entry, in order.
std::string Listing(const std::string& pattern, uint8_t mask) {
  std::vector<DirectoryEntry> entries;
  uint16_t error = ListEntries(Dos(pattern), mask, entries);
  if (error != dosOk) return "error " + std::to_string(error);
  std::string out;
  for (const DirectoryEntry& entry : entries) {
    char line[40];
    snprintf(line, sizeof line, "%s%s:%02X:%u", out.empty() ? "" : " ", entry.name, entry.attributes, entry.size);
    out += line;
  }
  return out;
}

class Win32ProgramEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("c/WORK/SUB");
    box.MakeDirectory("c/WORK/Long Directory");
    box.MakeDirectory("d");
    box.WriteFile("c/WORK/b.txt", "bb");
    box.WriteFile("c/WORK/A.BAS", "a");
    box.WriteFile("c/WORK/HIDDEN.TXT", "h");
    box.SetDosAttributes("c/WORK/HIDDEN.TXT", "0x2");
    box.StartDos("C=" + box.Host("c") + ";D=" + box.Host("d"), "c/WORK");
  }
  testing::DosSandbox box;
};

TEST_F(Win32ProgramEntriesTest, ListingsComeInTheOrderOfThePosixBackend) {
  std::string longName;
  {
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA("C:\\WORK\\Long Directory", shortPath, sizeof shortPath);
    ASSERT_GT(n, 0u);
    longName = std::string(shortPath + 8, n - 8);  // after "C:\WORK\"
    for (char& c : longName) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(Listing("*.*", attrDirectory),
            ".:10:0 ..:10:0 " + longName + ":10:0 SUB:10:0 A.BAS:20:1 B.TXT:20:2");
  EXPECT_EQ(Listing("*.*", attrAnyFile), "A.BAS:20:1 B.TXT:20:2 HIDDEN.TXT:22:1");
  EXPECT_EQ(Listing("?.*", 0), "A.BAS:20:1 B.TXT:20:2");
  EXPECT_EQ(Listing("SUB\\?.", attrDirectory), ".:10:0");
  EXPECT_EQ(Listing("C:\\*.*", attrDirectory).find(". "), std::string::npos);  // a root has no dots
  EXPECT_EQ(Listing("C:\\WORK\\SUB\\*.*", 0), "error 18");
  EXPECT_EQ(Listing("C:\\NOSUCH\\*.*", 0), "error 3");
  EXPECT_EQ(Listing("*.*", attrVolumeLabel), "error 18");
}

TEST_F(Win32ProgramEntriesTest, RenamesAndDirectoriesKeepTheDosViewsRules) {
  EXPECT_EQ(RenameEntry(Dos("A.BAS"), Dos("D:\\A.BAS")), dosNotSameDevice);
  EXPECT_EQ(RenameEntry(Dos("A.BAS"), Dos("B.TXT")), dosAccessDenied);  // in the way
  EXPECT_EQ(RenameEntry(Dos("NOSUCH.BAS"), Dos("X.BAS")), dosFileNotFound);
  EXPECT_EQ(RenameEntry(Dos("A.BAS"), Dos("NUL")), dosFileNotFound);
  EXPECT_EQ(RenameEntry(Dos("A.BAS"), Dos("a.bas")), dosOk);  // its own name
  EXPECT_EQ(RenameEntry(Dos("A.BAS"), Dos("SUB\\MOVED.BAS")), dosOk);
  EXPECT_TRUE(box.Exists("c/WORK/SUB/MOVED.BAS"));

  EXPECT_EQ(MakeDirectory(Dos("NEWDIR")), dosOk);
  EXPECT_EQ(MakeDirectory(Dos("NEWDIR")), dosAccessDenied);
  EXPECT_EQ(MakeDirectory(Dos("COM6")), dosAccessDenied);
  EXPECT_EQ(MakeDirectory(Dos("NOSUCH\\NEW")), dosPathNotFound);
  EXPECT_EQ(RemoveDirectory(Dos("SUB")), dosAccessDenied);  // not empty
  EXPECT_EQ(RemoveDirectory(Dos("C:\\WORK")), dosCurrentDirectory);
  EXPECT_EQ(RemoveDirectory(Dos("NOSUCH")), dosPathNotFound);
  EXPECT_EQ(RemoveDirectory(Dos("NEWDIR")), dosOk);
  EXPECT_FALSE(box.Exists("c/WORK/NEWDIR"));
}

TEST_F(Win32ProgramEntriesTest, AttributesAreWindowsOwn) {
  uint8_t attributes = 0;
  ASSERT_EQ(GetAttributes(Dos("HIDDEN.TXT"), attributes), dosOk);
  EXPECT_EQ(attributes, attrHidden | attrArchive);
  EXPECT_EQ(GetAttributes(Dos("NUL"), attributes), dosFileNotFound);
  EXPECT_EQ(SetAttributes(Dos("SUB"), attrDirectory | attrReadOnly), dosAccessDenied);
  EXPECT_EQ(SetAttributes(Dos("B.TXT"), attrDirectory), dosAccessDenied);
  EXPECT_EQ(SetAttributes(Dos("B.TXT"), attrVolumeLabel), dosAccessDenied);
  EXPECT_EQ(SetAttributes(Dos("B.TXT"), attrSystem | attrReadOnly), dosOk);
  ASSERT_EQ(GetAttributes(Dos("B.TXT"), attributes), dosOk);
  EXPECT_EQ(attributes & (attrSystem | attrReadOnly), attrSystem | attrReadOnly);
  EXPECT_EQ(Listing("B.TXT", 0), "error 18");  // a system file needs the mask
  EXPECT_EQ(SetAttributes(Dos("B.TXT"), 0), dosOk);
  EXPECT_EQ(Listing("B.TXT", 0), "B.TXT:20:2");
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  EXPECT_EQ(DriveSpace('D', freeBytes, totalBytes), dosOk);
  EXPECT_GT(totalBytes, 0u);
  EXPECT_EQ(DriveSpace('Q', freeBytes, totalBytes), dosInvalidDrive);
}

// Names in upper case, directories in their DOS form, and nothing that is
// no variable of DOS's.
TEST_F(Win32ProgramEntriesTest, TheEnvironmentIsInDosForm) {
  testing::ScopedEnvironment path("Path", "C:\\WORK\\Long Directory;C:\\WORK\\SUB");
  testing::ScopedEnvironment temp("TEMP", "C:\\WORK\\Long Directory");
  testing::ScopedEnvironment mixed("MixedName", "Kept As It Is");
  testing::ScopedEnvironment cmdline("CMDLINE", "PROG A B");
  SetEnvironmentVariableA("=C:", "C:\\WORK");
  std::vector<std::string> strings = DosEnvironmentStrings();
  std::string shortDirectory;
  {
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA("C:\\WORK\\Long Directory", shortPath, sizeof shortPath);
    ASSERT_GT(n, 0u);
    shortDirectory = std::string(shortPath, n);
    for (char& c : shortDirectory) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  }
  auto has = [&strings](const std::string& text) {
    for (const std::string& each : strings) {
      if (each == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("PATH=" + shortDirectory + ";C:\\WORK\\SUB"));
  EXPECT_TRUE(has("TEMP=" + shortDirectory));
  EXPECT_TRUE(has("MIXEDNAME=Kept As It Is"));
  for (const std::string& each : strings) {
    EXPECT_NE(each[0], '=') << each;
    EXPECT_NE(each.compare(0, 8, "CMDLINE="), 0) << each;
  }
}

}  // namespace
}  // namespace zel
