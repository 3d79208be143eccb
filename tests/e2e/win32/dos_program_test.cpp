// A DOS program as a tool of the Windows build, which has no DOS machine:
// the driver says so and fails the run with 16, as after a tool that ended
// abnormally.
#include <gtest/gtest.h>

#include <string>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

TEST(DosProgramTest, ADosToolNeedsTheMachineThisBuildLacks) {
  TempDosDirectory dir;
  dir.MakeDirectory("C/WORK");
  dir.MakeDirectory("BIN");
  // An .EXE header with no new header after it: a DOS program.
  std::string exe("MZ\x22\x00\x01\x00\x00\x00\x02\x00\x10\x00\xFF\xFF\x00\x00\xFE\xFF", 18);
  exe += std::string(32 - exe.size(), '\0') + "\xCD\x20";
  dir.WriteFile("BIN/BC.EXE", exe);
  dir.WriteFile("C/WORK/PROG.BAS", "END\r\n");
  ZelRun run;
  run.directory = dir.Host("C/WORK");
  run.arguments = {"PROG"};
  run.environment = {{"PATH", dir.Host("BIN")}};
  ZelResult result = RunZel(run);
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n\r\nCan't read : PROG.LST\r\n");
  EXPECT_NE(result.errors.find("BC.EXE is a DOS program, and this build has no DOS machine to run it"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(result.exitStatus, 16);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
