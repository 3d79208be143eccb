// Find-first over Windows' own attributes: hidden and system entries only
// for a mask that asks for them, directories never for the mask of plain
// files (0x27), read-only and archive never keeping an entry out; long
// names matched only under their short form.
#include <gtest/gtest.h>
#include <windows.h>
#undef FindFirstFile

#include <string>

#include "platform/dos_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;

uint16_t Find(const std::string& name, uint8_t mask) {
  lastDosError = 0xFFFF;
  FindFirstFile(Dos(name), mask);
  return lastDosError;
}

TEST(Win32FindFirstTest, TheMaskAdmitsEntriesByTheirWindowsAttributes) {
  testing::DosSandbox box;
  box.MakeDirectory("d/PLAIN");
  box.MakeDirectory("d/HIDDEN");
  box.MakeDirectory("d/SYSTEM");
  box.MakeDirectory("d/READONLY");
  box.MakeDirectory("d/DIR");
  const struct {
    const char* directory;
    DWORD attributes;  // given to d/<directory>/ENTRY, a file unless "DIR"
  } entries[] = {
      {"PLAIN", FILE_ATTRIBUTE_ARCHIVE},
      {"HIDDEN", FILE_ATTRIBUTE_HIDDEN},
      {"SYSTEM", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
      {"READONLY", FILE_ATTRIBUTE_READONLY},
      {"DIR", FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& entry : entries) {
    std::string path = box.Host(std::string("d/") + entry.directory + "/ENTRY");
    if (entry.attributes == FILE_ATTRIBUTE_DIRECTORY) {
      ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    } else {
      box.WriteFile(std::string("d/") + entry.directory + "/ENTRY", "x");
      ASSERT_TRUE(SetFileAttributesA(path.c_str(), entry.attributes));
    }
  }
  box.StartDos("D=" + box.Host("d"), "d");

  const struct {
    uint8_t mask;
    bool plain, hidden, system, readOnly, directory;
  } masks[] = {
      {0x00, true, false, false, true, false},
      {attrAnyFile, true, true, true, true, false},  // 0x27
      {attrHidden, true, true, false, true, false},
      {attrHidden | attrSystem, true, true, true, true, false},
      {attrDirectory, true, false, false, true, true},
      {0x37, true, true, true, true, true},
  };
  for (const auto& m : masks) {
    SCOPED_TRACE("mask " + std::to_string(m.mask));
    const bool expected[] = {m.plain, m.hidden, m.system, m.readOnly, m.directory};
    for (size_t i = 0; i < 5; ++i) {
      std::string directory = entries[i].directory;
      uint16_t want = expected[i] ? dosOk : dosNoMoreFiles;
      EXPECT_EQ(Find(directory + "\\ENTRY", m.mask), want) << directory;
      EXPECT_EQ(Find(directory + "\\EN*.*", m.mask), want) << directory << " by wildcard";
    }
  }
  EXPECT_EQ(Find("NONE\\ENTRY", attrAnyFile), dosPathNotFound);
}

TEST(Win32FindFirstTest, ALongNameIsFoundUnderItsShortFormOnly) {
  testing::DosSandbox box;
  box.MakeDirectory("work");
  box.WriteFile("work/Long Program Name.bas", "x");
  char shortBuffer[MAX_PATH];
  DWORD n = GetShortPathNameA(box.Host("work/Long Program Name.bas").c_str(), shortBuffer, sizeof shortBuffer);
  ASSERT_TRUE(n > 0 && n < sizeof shortBuffer);
  std::string shortPath = std::string(shortBuffer, n);
  std::string shortName = shortPath.substr(shortPath.find_last_of("\\/") + 1);
  ASSERT_NE(shortName, "Long Program Name.bas") << "no short names on this volume";
  box.StartDos("", "work");
  EXPECT_EQ(Find(shortName, attrAnyFile), dosOk) << shortName;
  EXPECT_EQ(Find(shortName.substr(0, 3) + "*.BAS", attrAnyFile), dosOk);
  EXPECT_EQ(Find("LONG PROGRAM NAME.BAS", attrAnyFile), dosNoMoreFiles);
}

}  // namespace
}  // namespace zel
