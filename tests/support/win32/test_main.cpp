// The test main of the Windows build: GoogleTest's own, with the tests that
// cannot hold under Wine left out. Each exclusion says why.
#include <gtest/gtest.h>

#include <string>

namespace {

const char* const excludedUnderWine[] = {
    // A shell script that kills itself with a signal stands in for LINK:
    // Windows has no signals and does not start a script as a program.
    "BuildStepsTest.ToolKilledBySignalFailsTheRun",
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string filter = GTEST_FLAG_GET(filter);
  std::string excluded;
  for (const char* name : excludedUnderWine) excluded += (excluded.empty() ? "" : ":") + std::string(name);
  filter += (filter.find('-') == std::string::npos ? "-" : ":") + excluded;
  GTEST_FLAG_SET(filter, filter);
  return RUN_ALL_TESTS();
}
