// What counts as a file for the build steps (hidden, system and read-only
// files do; directories do not), and a removal that never fails the run.
#include "build_steps/file_removal.h"

#include <gtest/gtest.h>

#include "support/driver_test_fixture.h"
#include "platform/dos_services.h"
#include "platform/text_file.h"

namespace zel {
namespace testing {
namespace {

using FileRemovalTest = DriverTest;

TEST_F(FileRemovalTest, HiddenAndSystemFilesCountAndGo) {
  File("WORK/HIDDEN.OBJ", "x");
  sandbox_.SetDosAttributes("WORK/HIDDEN.OBJ", "0x6");
  EXPECT_TRUE(FileExists("HIDDEN.OBJ"));
  DeleteIfExists("HIDDEN.OBJ");
  EXPECT_FALSE(sandbox_.Exists("WORK/HIDDEN.OBJ"));
}

TEST_F(FileRemovalTest, DirectoriesAreNoFiles) {
  Directory("WORK/PROG.LST");
  EXPECT_FALSE(FileExists("PROG.LST"));
  DeleteIfExists("PROG.LST");
  EXPECT_TRUE(sandbox_.Exists("WORK/PROG.LST"));
}

TEST_F(FileRemovalTest, AReadOnlyFileStaysAndLeavesNoErrorBehind) {
  File("WORK/PROG.LST", "listing");
  sandbox_.MakeReadOnly("WORK/PROG.LST");
  DeleteIfExists("PROG.LST");
  EXPECT_EQ(sandbox_.ReadFile("WORK/PROG.LST"), "listing");
  // The next operations behave as if the erase had not been tried.
  File("WORK/NEXT.BAS", "x");
  EXPECT_TRUE(FileExists("NEXT.BAS"));
  TextFile report;
  EXPECT_EQ(CreateTextFile(report, "ERR.LOG"), 0);
  CloseTextFile(report);
}

TEST_F(FileRemovalTest, AMissingFileIsNoError) {
  EXPECT_FALSE(FileExists("NONE.OBJ"));
  DeleteIfExists("NONE.OBJ");
}

}  // namespace
}  // namespace testing
}  // namespace zel
