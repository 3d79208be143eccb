#include "driver/program_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/argument_scanner.h"
#include "driver/build_loop.h"
#include "driver/command_line.h"
#include "driver/config_file.h"
#include "support/driver_test_fixture.h"
#include "driver/usage.h"
#include "flow/program_end.h"
#include "platform/dos_services.h"
#include "host.h"

namespace zel {
namespace testing {
namespace {

using Paths = std::vector<std::string>;

const char usageText[] =
    "\r\n"
    "--- Zelmor ---  v1.00\r\n"
    "\r\n"
    "usage: ZEL [options] [sourcefiles] [objfiles] [libraries]\r\n"
    "           [/link [libraries] [linkoptions]] [/run [options]]\r\n";

class ProgramFlowTest : public DriverTest {
 protected:
  // Starts the DOS view again in C:\WORK with these command-line items.
  static void StartWithArguments(std::vector<std::string> items) {
    std::vector<char*> argv;
    std::string name = "zel";
    argv.push_back(&name[0]);
    for (std::string& item : items) argv.push_back(&item[0]);
    argv.push_back(nullptr);
    std::string error;
    ASSERT_TRUE(host::StartHost(static_cast<int>(items.size() + 1), argv.data(), error)) << error;
  }
};

TEST_F(ProgramFlowTest, UsageTextEndsWithTheDriverError) {
  EndOfRun end = CatchEnd([] { ShowUsage(); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, usageText);
}

TEST_F(ProgramFlowTest, BuildingNothingShowsTheUsage) {
  EndOfRun end = CatchEnd([] { BuildAll(); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, usageText);
}

TEST_F(ProgramFlowTest, FatalExitPrintsAfterAnEmptyLineAndReturnsToTheStart) {
  Directory("WORK/SUB");
  ChangeDirectory("C:\\WORK\\SUB");
  EndOfRun end = CatchEnd([] { FatalExit("Something failed", 7); });
  EXPECT_EQ(end.haltCode, 7);
  EXPECT_EQ(end.output, "\r\nSomething failed\r\n");
  EXPECT_EQ(TextOf(CurrentDirectory()), "C:\\WORK");
}

TEST_F(ProgramFlowTest, FatalExitWithoutMessagePrintsNothing) {
  EndOfRun end = CatchEnd([] { FatalExit("", 0); });
  EXPECT_EQ(end.haltCode, 0);
  EXPECT_EQ(end.output, "");
}

TEST_F(ProgramFlowTest, FatalExitKeepsTheFirst255BytesOfTheMessage) {
  std::string message(300, 'M');
  EndOfRun end = CatchEnd([&message] { FatalExit(LineText(message.c_str()), 10000); });
  EXPECT_EQ(end.output, "\r\n" + std::string(255, 'M') + "\r\n");
}

TEST_F(ProgramFlowTest, ReturnToAnUnreachableStartGoesOnQuietly) {
  driverState.startDirectory = "C:\\GONE";
  ReturnToStartDirectory();
  EXPECT_EQ(TextOf(CurrentDirectory()), "C:\\WORK");
  EXPECT_EQ(ChangeDirectory("C:\\"), 0);
}

TEST_F(ProgramFlowTest, ResetOptionStateEmptiesOptionsButKeepsTheTable) {
  File("WORK/PROG.BAS");
  LineText line = "PROG /O /TERR.LOG Q.LIB /LINK /M /RUN X";
  File("WORK/Q.LIB");
  ScanArguments(line);
  driverState.linkWanted = false;
  ResetOptionState();
  EXPECT_EQ(TextOf(driverState.compileOptions), "");
  EXPECT_EQ(TextOf(driverState.linkOptions), "");
  EXPECT_EQ(TextOf(driverState.libraryList), "");
  EXPECT_EQ(TextOf(driverState.runOptions), "");
  EXPECT_EQ(TextOf(driverState.errorFileName), "");
  EXPECT_FALSE(driverState.runWanted);
  EXPECT_FALSE(driverState.linkWanted);
  EXPECT_EQ(driverState.sourceCount, 1);
}

TEST_F(ProgramFlowTest, ReadsEachConfigurationLineOnItsOwn) {
  File("WORK/A.BAS");
  File("WORK/B.BAS");
  File("WORK/ZEL.CFG",
       "/LINK /M\r\n"
       "/E A\r\n"
       "\r\n"
       "# B /X\r\n"
       "/RUN P1 P2\r\n"
       "b\x1a/NOTREAD\r\n");
  driverState.compileOptions = "/STALE ";
  ReadConfigFile();
  EXPECT_EQ(TextOf(driverState.compileOptions), "/E ");
  EXPECT_EQ(TextOf(driverState.linkOptions), "/M ");
  EXPECT_EQ(TextOf(driverState.runOptions), "P1 P2 ");
  EXPECT_TRUE(driverState.runWanted);
  EXPECT_EQ(Sources(), Paths({"C:\\WORK\\A.BAS", "C:\\WORK\\B.BAS"}));
}

TEST_F(ProgramFlowTest, NoConfigurationStillResetsTheOptions) {
  driverState.compileOptions = "/STALE ";
  driverState.runWanted = true;
  ReadConfigFile();
  EXPECT_EQ(TextOf(driverState.compileOptions), "");
  EXPECT_FALSE(driverState.runWanted);
  TextFile file;
  EXPECT_FALSE(OpenConfigFile(file));
}

TEST_F(ProgramFlowTest, LongConfigurationLineKeepsItsFirst255Bytes) {
  // The cut at 255 falls inside /ABCDEFGH (bytes 251 to 259).
  std::string line = std::string(250, ' ') + "/ABCDEFGH /LOST";
  File("WORK/ZEL.CFG", line + "\r\n/NEXT");
  ReadConfigFile();
  EXPECT_EQ(TextOf(driverState.compileOptions), "/ABCD /NEXT ");
}

TEST_F(ProgramFlowTest, JoinsTheCommandLineIntoOneLine) {
  File("WORK/PROG.BAS");
  File("WORK/X.OBJ");
  StartWithArguments({"prog", "/O", "/LINK", "/M", "X.OBJ", "/RUN", "/A"});
  ScanCommandLine();
  EXPECT_EQ(Sources(), Paths({"C:\\WORK\\PROG.BAS", "C:\\WORK\\X.OBJ"}));
  EXPECT_EQ(TextOf(driverState.compileOptions), "/O ");
  EXPECT_EQ(TextOf(driverState.linkOptions), "/M ");
  EXPECT_EQ(TextOf(driverState.runOptions), "/A ");
}

TEST_F(ProgramFlowTest, CutsTheJoinedCommandLineAt255Bytes) {
  // "/RUN " and 123 times "A " fill 251 bytes; BCDEFG is cut to BCDE.
  std::vector<std::string> items = {"/RUN"};
  for (int i = 0; i < 123; ++i) items.push_back("A");
  items.push_back("BCDEFG");
  items.push_back("LOST");
  StartWithArguments(items);
  ScanCommandLine();
  EXPECT_EQ(TextOf(driverState.runOptions), "A BCDE ");
}

TEST_F(ProgramFlowTest, RunDriverBuildsTheConfigurationSourcesFirstAndEndsQuietly) {
  // Object files need no tool, and /C leaves out the link.
  File("WORK/CFG.OBJ");
  File("WORK/CMD.OBJ");
  File("WORK/ZEL.CFG", "cfg.obj /O\r\n");
  StartWithArguments({"cmd.obj", "/E", "/C"});
  EndOfRun end = CatchEnd([] { RunDriver(); });
  EXPECT_EQ(end.haltCode, 0);
  EXPECT_EQ(end.output, "");
  EXPECT_EQ(Sources(), Paths({"C:\\WORK\\CFG.OBJ", "C:\\WORK\\CMD.OBJ"}));
  EXPECT_EQ(TextOf(driverState.exeBase), "C:\\WORK\\CFG");
  EXPECT_EQ(TextOf(driverState.compileOptions), "/O /E ");
  EXPECT_EQ(TextOf(driverState.startDirectory), "C:\\WORK");
}

TEST_F(ProgramFlowTest, RunDriverWithOptionsOnlyScansThemBeforeTheUsage) {
  StartWithArguments({"/O", "none.lib"});
  EndOfRun end = CatchEnd([] { RunDriver(); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't find : NONE.LIB\r\n");
  StartWithArguments({"/O"});
  end = CatchEnd([] { RunDriver(); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, usageText);
  EXPECT_EQ(TextOf(driverState.compileOptions), "/O ");
}

}  // namespace
}  // namespace testing
}  // namespace zel
