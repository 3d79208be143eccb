// dosrun given a Windows path or a long name: Windows keeps a short name
// for a long one, which the DOS view goes by.
#include <windows.h>

#include <string>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

// A host path runs under the short name of its long component; a DOS name
// finds no file of the long name, and the hint gives the short one.
TEST_F(MachineTest, AHostPathWithALongNameRunsUnderItsShortName) {
  dir_.MakeDirectory("C/BIN");
  Tool("PROGRAM.COM", "BIN/mylongtool.com");
  char shortPath[MAX_PATH];
  DWORD n = GetShortPathNameA(dir_.Host("C/BIN/mylongtool.com").c_str(), shortPath, sizeof shortPath);
  ASSERT_GT(n, 0u);
  std::string shortName = std::string(shortPath, n).substr(std::string(shortPath, n).find_last_of("\\/") + 1);

  ZelResult byPath = Run({"BIN/mylongtool.com", "A"}, DOSRUN_BINARY, {{"PATH", "C:\\BIN"}});
  EXPECT_EQ(byPath.output, "PROGRAM tail=[ A]\r\n");
  EXPECT_EQ(byPath.errors, "");
  EXPECT_EQ(byPath.exitStatus, 0);

  ZelResult byName = Run({"mylongtool"}, DOSRUN_BINARY, {{"PATH", "C:\\BIN"}, {"COMSPEC", ""}});
  EXPECT_EQ(byName.output, "");
  EXPECT_EQ(byName.errors, "dosrun: Can't Execute : MYLONGTOOL\r\ndosrun: C:\\BIN\\mylongtool.com is seen by DOS "
                           "programs under its short name " + shortName +
                               ": write that, or give the file an 8.3 name\r\n");
  EXPECT_EQ(byName.exitStatus, 16);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
