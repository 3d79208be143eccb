// What zel says before a build on a host: --help and --version, which a
// host's shell may ask for, and the settings it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

class HostCommandLineTest : public ::testing::Test {
 protected:
  ZelResult Run(const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) const {
    ZelRun run;
    run.directory = dir_.Root();
    run.arguments = arguments;
    run.environment = environment;
    return RunZel(run);
  }

  TempDosDirectory dir_;
};

TEST_F(HostCommandLineTest, HelpAndVersion) {
  ZelResult help = Run({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.errors, "");
  // Host lines, each a line of a terminal, naming every option and
  // setting, and where the rest is.
  EXPECT_EQ(help.output.find('\r'), std::string::npos);
  EXPECT_EQ(help.output.compare(0, 24, "usage: zel [options] [so"), 0) << help.output;
  for (const char* name : {"/B ", "/C ", "//", "/OPT-", "/Tfile", "/LINK", "/RUN", "#", "--help", "--version",
                           "ZEL_DRIVES", "ZEL_REPORT", "ZEL_JOBS", "ZEL_HOST_EXEC", "ZEL_DOS_VERSION", "PATH", "LIB", "INCLUDE", "COMSPEC",
                           "\nThe whole of it: man zel\n"}) {
    EXPECT_NE(help.output.find(name), std::string::npos) << name;
  }
  for (size_t start = 0, end; (end = help.output.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.output.substr(start, end - start);
  }

  ZelResult version = Run({"--version"});
  EXPECT_EQ(version.output, "zel (Zelmor) 1.00\n");
  EXPECT_EQ(version.errors, "");
  EXPECT_EQ(version.exitStatus, 0);

  // Anywhere else on the line, "--HELP" is an option for the compiler,
  // as on DOS; with nothing to build, that is the usage.
  ZelResult later = Run({"/C", "--help"});
  EXPECT_EQ(later.output, usageText);
  EXPECT_EQ(later.exitStatus, 16);
  // No DOS view is needed for either.
  ZelResult outside = Run({"--version"}, {{"ZEL_DRIVES", "C=" + dir_.Host("NONE")}});
  EXPECT_EQ(outside.output, version.output);
}

// A drive map written with ":" between drives, as host lists are, is
// said to want ";".
TEST_F(HostCommandLineTest, ADriveMapSeparatedByColons) {
  dir_.MakeDirectory("DOS");
  dir_.MakeDirectory("SRC");
  const std::string map = "C=" + dir_.Host("DOS") + ":D=" + dir_.Host("SRC");
  ZelResult result = Run({"PROG"}, {{"ZEL_DRIVES", map}});
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "zel: ZEL_DRIVES: " + dir_.Host("DOS") + ":D=" + dir_.Host("SRC") +
                               " is not a directory; drives are separated by \";\": C=" + dir_.Host("DOS") +
                               ";D=" + dir_.Host("SRC") + "\n");
  EXPECT_EQ(result.exitStatus, 16);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
