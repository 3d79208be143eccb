// The drive map, the start of the DOS view, the current drive and the
// current directory of each drive.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::DosSandbox;
using testing::HostWorkingDirectory;
using testing::Text;

// Starts the DOS view with ZEL_DRIVES as given in the sandbox directory
// `relative`, and gives StartHost's answer and message.
bool TryStart(const DosSandbox& box, const char* drives, const std::string& relative, std::string& error) {
  if (chdir(box.Host(relative).c_str()) != 0) return false;
  if (drives == nullptr) {
    unsetenv("ZEL_DRIVES");
  } else {
    setenv("ZEL_DRIVES", drives, 1);
  }
  char name[] = "zel";
  char* argv[] = {name, nullptr};
  return host::StartHost(1, argv, error);
}

class DriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("c/work/sub");
    box.MakeDirectory("d/tools");
    box.MakeDirectory("deep/inner");
    drives = "C=" + box.Host("c") + ";d=" + box.Host("d") + "/";
  }
  void TearDown() override { unsetenv("ZEL_DRIVES"); }

  DosSandbox box;
  std::string drives;
};

TEST_F(DriveMapTest, WorkingDirectoryGivesCurrentDriveOtherDrivesStartAtRoot) {
  box.StartDos(drives, "c/work/sub");
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK\\SUB");
  EXPECT_EQ(CurrentDriveLetter(), 'C');
  EXPECT_EQ(Text(DriveDirectory('D')), "\\");
  EXPECT_TRUE(host::DriveMapped('C'));
  EXPECT_TRUE(host::DriveMapped('D'));
  EXPECT_FALSE(host::DriveMapped('Z'));  // the map names all the drives
  EXPECT_FALSE(host::DriveMapped('E'));

  box.StartDos(drives, "d/tools");
  EXPECT_EQ(Text(CurrentDirectory()), "D:\\TOOLS");
  EXPECT_EQ(Text(DriveDirectory('C')), "\\");
}

TEST_F(DriveMapTest, HostPathLiesOnTheDriveWithTheLongestPrefix) {
  std::string nested = "E=" + box.Host("deep") + ";C=" + box.Root() + ";F=" + box.Host("deep/inner");
  box.StartDos(nested, "deep/inner");
  EXPECT_EQ(Text(CurrentDirectory()), "F:\\");
  box.StartDos(nested, "deep");
  EXPECT_EQ(Text(CurrentDirectory()), "E:\\");
  box.StartDos(nested, "c/work");
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\C\\WORK");
}

TEST_F(DriveMapTest, WithoutAMapDriveCIsTheWorkingDirectoryAndZTheHostRoot) {
  for (const char* map : {static_cast<const char*>(nullptr), ""}) {
    std::string error;
    ASSERT_TRUE(TryStart(box, map, "c/work", error)) << error;
    EXPECT_EQ(Text(CurrentDirectory()), "C:\\");
    EXPECT_EQ(host::DriveRoot('C'), box.Host("c/work"));
    EXPECT_TRUE(host::DriveMapped('Z'));
    EXPECT_EQ(host::DriveRoot('Z'), "");  // the host root
    // The sandbox itself is seen through Z: as well.
    box.WriteFile("c/work/file.txt", "x");
    std::string viaZ = "Z:";
    for (char c : box.Host("c/work/file.txt")) viaZ += c == '/' ? '\\' : c;
    FindFirstFile(testing::Dos(viaZ), attrAnyFile);
    EXPECT_EQ(lastDosError, dosOk) << viaZ;
  }
}

TEST_F(DriveMapTest, DriveLettersInEitherCaseAndTidyHostDirectories) {
  std::string map = "c=" + box.Host("c") + "//./work/..;D=" + box.Host("d");
  box.StartDos(map, "c/work");
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK");
  EXPECT_EQ(host::DriveRoot('C'), box.Host("c"));
}

TEST_F(DriveMapTest, DriveRootsNeedNoDosNamesAndMayBeLinks) {
  box.MakeDirectory("Long Root Name/work");
  ASSERT_EQ(symlink(box.Host("c").c_str(), box.Host("link").c_str()), 0);
  std::string map = "C=" + box.Host("link") + ";E=" + box.Host("Long Root Name");
  box.StartDos(map, "c/work");  // the host gives the working directory without the link
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK");
  box.StartDos(map, "Long Root Name/work");
  EXPECT_EQ(Text(CurrentDirectory()), "E:\\WORK");
  EXPECT_EQ(ChangeDirectory("C:\\WORK\\SUB"), dosOk);
  EXPECT_EQ(HostWorkingDirectory(), box.Host("c/work/sub"));
}

TEST_F(DriveMapTest, StartRefusesAWorkingDirectoryTheViewCannotName) {
  box.MakeDirectory("c/Long Directory Name");
  box.MakeDirectory("c/a.b.c");
  box.MakeDirectory("c/twin");
  box.MakeDirectory("c/TWIN");  // DOS TWIN leads to this one, not to "twin"
  struct Case {
    std::string map;
    const char* relative;
  } cases[] = {
      {"D=" + box.Host("d"), "c/work"},  // on no drive
      {drives, "deep"},                  // on no drive
      {drives, "c/Long Directory Name"},
      {drives, "c/a.b.c"},
      {drives, "c/twin"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(TryStart(box, c.map.c_str(), c.relative, error)) << c.relative;
    EXPECT_NE(error.find("working directory"), std::string::npos) << error;
    EXPECT_NE(error.find(box.Root()), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(TryStart(box, drives.c_str(), "c/TWIN", error)) << error;
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\TWIN");
}

TEST_F(DriveMapTest, StartRefusesAMalformedMap) {
  box.WriteFile("plain", "x");
  std::vector<std::string> maps = {
      "C:" + box.Host("c"),       // not LETTER=
      "C=relative/dir",           // not absolute
      "C=" + box.Host("missing"),  // no such directory
      "C=" + box.Host("plain"),    // not a directory
      "1=" + box.Host("c"),        // not a letter
  };
  for (const std::string& map : maps) {
    std::string error;
    EXPECT_FALSE(TryStart(box, map.c_str(), "c", error)) << map;
    EXPECT_NE(error.find("ZEL_DRIVES"), std::string::npos) << error;
  }
}

TEST_F(DriveMapTest, ChangeDirectoryMovesTheDriveAndTheHostWorkingDirectory) {
  box.StartDos(drives, "c/work");
  struct Step {
    const char* path;
    const char* current;   // CurrentDirectory afterwards
    const char* hostDir;   // host working directory afterwards, in the sandbox
  } steps[] = {
      {"sub", "C:\\WORK\\SUB", "c/work/sub"},
      {"..", "C:\\WORK", "c/work"},
      {"\\", "C:\\", "c"},
      {"..", "C:\\", "c"},  // never above the root
      {"c:\\work\\sub\\", "C:\\WORK\\SUB", "c/work/sub"},
      {"d:\\TOOLS", "D:\\TOOLS", "d/tools"},  // a leading drive is selected too
      {"C:", "C:\\WORK\\SUB", "c/work/sub"},  // C: kept its own directory
      {"D:", "D:\\TOOLS", "d/tools"},
      {"D:..", "D:\\", "d"},
      {"C:..", "C:\\WORK", "c/work"},  // relative to C's directory
      {"D:", "D:\\", "d"},
      {"C:\\", "C:\\", "c"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(ChangeDirectory(testing::Dos(step.path)), dosOk) << step.path;
    EXPECT_EQ(Text(CurrentDirectory()), step.current) << step.path;
    EXPECT_EQ(HostWorkingDirectory(), box.Host(step.hostDir)) << step.path;
  }
}

TEST_F(DriveMapTest, ChangeDirectoryThroughHostNamesInAnyCase) {
  box.MakeDirectory("c/work/MixedUp");
  box.StartDos(drives, "c/work");
  EXPECT_EQ(ChangeDirectory("mixedup"), dosOk);
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK\\MIXEDUP");
  EXPECT_EQ(HostWorkingDirectory(), box.Host("c/work/MixedUp"));
}

TEST_F(DriveMapTest, FailedChangeDirectoryChangesNothing) {
  box.WriteFile("c/work/file.txt", "x");
  box.MakeDirectory("c/work/Long Directory Name");
  box.StartDos(drives, "c/work");
  ASSERT_EQ(ChangeDirectory("D:\\TOOLS"), dosOk);
  ASSERT_EQ(ChangeDirectory("C:"), dosOk);
  const char* failing[] = {"missing", "file.txt", "D:\\missing", "Q:", "Q:\\", "1:\\", "",
                           "C:\\WORK\\FILE.TXT\\SUB", "*", "LONG DIRECTORY NAME", "D:\\TOOLS\\..\\NONE"};
  for (const char* path : failing) {
    EXPECT_NE(ChangeDirectory(testing::Dos(path)), dosOk) << path;
    EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK") << path;
    EXPECT_EQ(Text(DriveDirectory('D')), "\\TOOLS") << path;
    EXPECT_EQ(HostWorkingDirectory(), box.Host("c/work")) << path;
  }
}

TEST_F(DriveMapTest, DriveAloneWhoseDirectoryVanishedChangesNothing) {
  box.StartDos(drives, "c/work");
  ASSERT_EQ(ChangeDirectory("D:\\TOOLS"), dosOk);
  ASSERT_EQ(ChangeDirectory("C:"), dosOk);
  ASSERT_EQ(rmdir(box.Host("d/tools").c_str()), 0);
  EXPECT_NE(ChangeDirectory("D:"), dosOk);
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK");
  EXPECT_EQ(HostWorkingDirectory(), box.Host("c/work"));
}

TEST_F(DriveMapTest, ArgumentsSplitAtRunsOfControlBytesAndBlanks) {
  box.StartDos(drives, "c");
  std::vector<std::string> given = {"zel", "a  b", "\tc", "", "d\x01" "e", "/run", "\"q r\"", "\xE0\x20x"};
  std::vector<char*> argv;
  for (std::string& item : given) argv.push_back(&item[0]);
  argv.push_back(nullptr);
  std::string error;
  ASSERT_TRUE(host::StartHost(static_cast<int>(given.size()), argv.data(), error)) << error;
  std::vector<std::string> want = {"a", "b", "c", "d", "e", "/run", "\"q", "r\"", "\xE0", "x"};
  ASSERT_EQ(ArgumentCount(), want.size());
  for (uint16_t i = 1; i <= want.size(); ++i) EXPECT_EQ(Text(ArgumentAt(i)), want[i - 1]) << i;
  EXPECT_EQ(Text(ArgumentAt(0)), "");
  EXPECT_EQ(Text(ArgumentAt(static_cast<uint16_t>(want.size() + 1))), "");
}

TEST_F(DriveMapTest, ProgramFilePathIsEmptyWhenTheViewCannotNameIt) {
  // The test program's own name is longer than DOS names are.
  box.StartDos("", "c");
  EXPECT_EQ(Text(ProgramFilePath()), "");
  box.StartDos(drives, "c");
  EXPECT_EQ(Text(ProgramFilePath()), "");
}

}  // namespace
}  // namespace zel
