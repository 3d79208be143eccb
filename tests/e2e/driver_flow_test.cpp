// The driver's start-up, configuration file and command line, seen from
// outside: the real zel binary run in a temporary directory.
#include <gtest/gtest.h>

#include <string>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

const int driverError = 16;  // the halt code 10000 as the parent sees it

// The layout of every test: WORK is the working directory (C:), BIN holds a
// copy of zel, so that "beside the driver" is a directory of the test's own.
class DriverFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDirectory("WORK");
    dir_.MakeDirectory("BIN");
    zel_ = dir_.CopyIn(ZEL_BINARY, "BIN/ZEL");
  }

  ZelResult Run(std::vector<std::string> arguments,
                std::vector<std::pair<std::string, std::string>> environment = {}) {
    ZelRun run;
    run.program = zel_;
    run.directory = dir_.Host("WORK");
    run.arguments = std::move(arguments);
    run.environment = std::move(environment);
    run.environment.push_back({"LIB", ""});
    run.environment.push_back({"PATH", "/usr/bin:/bin"});  // nothing in the DOS view's C:
    return RunZel(run);
  }

  static std::string CantFind(const std::string& name) { return "\r\nCan't find : " + name + "\r\n"; }

  TempDosDirectory dir_;
  std::string zel_;
};

TEST_F(DriverFlowTest, NoArgumentsShowsTheUsage) {
  ZelResult result = Run({});
  EXPECT_EQ(result.output, usageText);
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(result.errors, "");
}

TEST_F(DriverFlowTest, OptionsOnlyAreScannedBeforeTheUsage) {
  ZelResult result = Run({"/O", "-e", "/LINK", "/M", "/RUN", "X"});
  EXPECT_EQ(result.output, usageText);
  EXPECT_EQ(result.exitStatus, driverError);
  // A scan failure comes before the usage text.
  result = Run({"/O", "none.lib"});
  EXPECT_EQ(result.output, CantFind("NONE.LIB"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, MissingSourceOnTheCommandLine) {
  dir_.WriteFile("WORK/PROG.BAS", "");
  ZelResult result = Run({"prog", "nothere", "/O"});
  EXPECT_EQ(result.output, CantFind("NOTHERE.BAS"));
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(result.errors, "");
}

TEST_F(DriverFlowTest, LibrariesAreLookedForAlongLib) {
  dir_.MakeDirectory("LIBS");
  dir_.WriteFile("LIBS/MATH.LIB", "");
  ZelResult result = Run({"math.lib", "other.lib"}, {{"LIB", dir_.Host("LIBS")}});
  EXPECT_EQ(result.output, CantFind("OTHER.LIB"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, TheConfigurationInTheWorkingDirectoryHidesTheOtherOne) {
  dir_.WriteFile("WORK/ZEL.CFG", "here\r\n");
  dir_.WriteFile("BIN/ZEL.CFG", "beside\r\n");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, CantFind("HERE.BAS"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, TheConfigurationBesideTheDriverIsReadWhenNoneIsHere) {
  dir_.WriteFile("BIN/ZEL.CFG", "beside\r\n");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, CantFind("BESIDE.BAS"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, AConfigurationThatCannotBeOpenedHereSendsToTheOtherOne) {
  dir_.MakeDirectory("WORK/ZEL.CFG");
  dir_.WriteFile("BIN/ZEL.CFG", "beside\r\n");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, CantFind("BESIDE.BAS"));
}

TEST_F(DriverFlowTest, TheConfigurationComesBeforeTheCommandLine) {
  dir_.WriteFile("WORK/ZEL.CFG", "fromcfg\r\n");
  ZelResult result = Run({"fromcmd"});
  EXPECT_EQ(result.output, CantFind("FROMCFG.BAS"));
}

TEST_F(DriverFlowTest, AConfigurationLineKeepsItsFirst255Bytes) {
  // The name starts at byte 251, so only MISSI is left of it.
  std::string line = std::string(250, ' ') + "MISSING1";
  line += std::string(300 - line.size(), 'X');
  dir_.WriteFile("WORK/ZEL.CFG", line + "\r\n");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, CantFind("MISSI.BAS"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, TheRestOfALongLineIsSkippedAndTheNextLineRead) {
  dir_.WriteFile("WORK/A.BAS", "");
  // A.BAS fills bytes 251 to 255; MISSING1 lies beyond the cut.
  std::string line = std::string(250, ' ') + "A.BAS MISSING1";
  line += std::string(300 - line.size(), ' ');
  dir_.WriteFile("WORK/ZEL.CFG", line + "\r\nmissing2\r\n");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, CantFind("MISSING2.BAS"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, TheLastConfigurationLineNeedsNoLineEnd) {
  dir_.WriteFile("WORK/ZEL.CFG", "/O\r\n# a comment\r\nlastone");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, CantFind("LASTONE.BAS"));
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, OptionsOnlyInTheConfiguration) {
  dir_.WriteFile("WORK/ZEL.CFG", "/O /LINK /M\r\n/RUN A B");
  ZelResult result = Run({"/E"});
  EXPECT_EQ(result.output, usageText);
  EXPECT_EQ(result.exitStatus, driverError);
}

TEST_F(DriverFlowTest, SourcesAreFoundAlongPath) {
  dir_.MakeDirectory("SRC");
  dir_.WriteFile("SRC/FOUND.BAS", "");
  ZelResult result = Run({"found", "lost"}, {{"PATH", dir_.Host("SRC") + ":/usr/bin:/bin"}});
  EXPECT_EQ(result.output, CantFind("LOST.BAS"));
}

TEST_F(DriverFlowTest, TooManyPrograms) {
  std::vector<std::string> names;
  for (int i = 1; i <= 41; ++i) {
    names.push_back("F" + std::to_string(i));
    dir_.WriteFile("WORK/" + names.back() + ".BAS", "");
  }
  // The command line holds at most 255 bytes: the files go in ZEL.CFG.
  std::string config;
  for (const std::string& name : names) config += name + "\r\n";
  dir_.WriteFile("WORK/ZEL.CFG", config);
  ZelResult result = Run({});
  EXPECT_EQ(result.output, "\r\nToo many programs\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
