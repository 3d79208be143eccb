// dosrun given a host path that the DOS view cannot name: a long name, a
// path off the mapped drives. Each failure says why.
#include <string>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

TEST_F(MachineTest, AHostPathThatCannotStartGetsAHint) {
  dir_.MakeDirectory("C/BIN");
  dir_.MakeDirectory("OUT");
  Tool("PROGRAM.COM", "BIN/mylongtool.com");
  dir_.CopyIn(std::string(ZEL_DOS_TOOLS_DIR) + "/PROGRAM.COM", "OUT/TOOL.COM");
  const std::string drives = " (C: is " + dir_.Host("C") + ")";
  struct Case {
    std::string program;
    std::string errors;
  } cases[] = {
      {"mylongtool", "dosrun: Can't Execute : MYLONGTOOL\n"
                     "dosrun: " + dir_.Host("C/BIN/mylongtool.com") +
                         " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it "
                         "(to MYLONGTO.COM, say)\n"},
      {"BIN/mylongtool.com", "dosrun: Can't Execute : BIN/mylongtool.com\n"
                             "dosrun: BIN/mylongtool.com has no DOS name: \"mylongtool.com\" is no 8.3 name (DOS "
                             "names have at most 8 characters, a dot and 3 more); rename it (to MYLONGTO.COM, "
                             "say)\n"},
      {dir_.Host("OUT/TOOL.COM"), "dosrun: Can't Execute : " + dir_.Host("OUT/TOOL.COM") + "\n"
                                  "dosrun: " + dir_.Host("OUT/TOOL.COM") +
                                      " lies on none of the drives that ZEL_DRIVES maps" + drives + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ZelResult result = Run({c.program}, DOSRUN_BINARY, {{"PATH", "C:\\BIN"}, {"COMSPEC", ""}});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.exitStatus, 16);
  }
}

}  // namespace
}  // namespace e2e
}  // namespace zel
