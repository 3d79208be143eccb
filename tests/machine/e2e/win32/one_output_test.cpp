// Standard output and standard error one pipe (as 2>&1 makes them): a tool
// beside others has its two streams collected as one, and the build reads
// as one tool at a time, with host tools and with DOS tools in workers.
#include <string>

#include "e2e/win32/running_zel.h"
#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

TEST_F(MachineTest, ToolsBesideOthersWithOneOutputReadAsOneAtATime) {
  dir_.MakeDirectory("C/BIN");
  for (const char* name : {"A", "B", "C"}) dir_.WriteFile(std::string("C/") + name + ".BAS", "PRINT 1\r\n");
  dir_.WriteFile("C/B.BAS", "PRINT (1\r\n");  // a compile that fails, with a report
  const std::string hostCompiler = std::string(ZEL_TOOLS_DIR) + "/standin_bc";
  const std::string dosCompiler = std::string(ZEL_DOS_TOOLS_DIR) + "/BC.EXE";
  for (const std::string& compiler : {hostCompiler, dosCompiler}) {
    SCOPED_TRACE(compiler);
    dir_.CopyIn(compiler, "C/BIN/BC.EXE");
    std::string output[2];
    int status[2];
    for (int eight = 0; eight < 2; ++eight) {
      ZelRun run;
      run.directory = dir_.Host("C");
      run.arguments = {"A", "B", "C", "/C"};
      run.unset = {"COMSPEC"};
      run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")}, {"PATH", "C:\\BIN"},
                         {"ZEL_JOBS", eight ? "8" : "1"}, {"ZEL_REPORT", "gnu"}};
      ChildSetup oneOutput;
      oneOutput.oneOutput = true;
      ZelResult result = RunningZel(run, oneOutput).Finish();
      EXPECT_EQ(result.errors, "");
      output[eight] = result.output;
      status[eight] = result.exitStatus;
    }
    EXPECT_EQ(output[1], output[0]);
    EXPECT_EQ(status[1], status[0]);
    EXPECT_NE(status[0], 0) << output[0];
    EXPECT_NE(output[0].find("$BC_ERROR$"), std::string::npos) << output[0];
  }
}

}  // namespace
}  // namespace e2e
}  // namespace zel
