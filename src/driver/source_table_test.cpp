#include "driver/source_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/argument_scanner.h"
#include "support/driver_test_fixture.h"
#include "platform/dos_services.h"

namespace zel {
namespace testing {
namespace {

using Paths = std::vector<std::string>;

class SourceTableTest : public DriverTest {
 protected:
  static void Add(const char* name) { AddSource(NameText(name)); }
};

TEST_F(SourceTableTest, RecordsOneFileUnderSeveralNamesOnce) {
  File("WORK/PROG.BAS");
  Add("PROG.BAS");
  Add(".\\PROG.BAS");
  Add("..\\WORK\\PROG.BAS");
  Add("C:\\WORK\\PROG.BAS");
  Add("C:PROG.BAS");
  LineText line = "prog c:\\work\\prog.bas";  // the scanner upper-cases and adds .BAS
  ScanArguments(line);
  EXPECT_EQ(Sources(), Paths({"C:\\WORK\\PROG.BAS"}));
  EXPECT_EQ(TextOf(SourceAt(1).directoryPart), "C:\\WORK\\");
  EXPECT_EQ(TextOf(SourceAt(1).namePart), "PROG");
  EXPECT_EQ(TextOf(SourceAt(1).extensionPart), ".BAS");
}

TEST_F(SourceTableTest, KeepsTheOrderOfFirstNaming) {
  File("WORK/PROG.BAS");
  File("WORK/PROG.OBJ");
  File("WORK/A.ASM");
  Directory("WORK/SUB");
  File("WORK/SUB/PROG.BAS");
  Add("PROG.OBJ");
  Add("PROG.BAS");
  Add("A.ASM");
  Add("PROG.OBJ");
  ChangeDirectory("C:\\WORK\\SUB");  // as a metacommand scan would
  Add("PROG.BAS");
  EXPECT_EQ(Sources(), Paths({"C:\\WORK\\PROG.OBJ", "C:\\WORK\\PROG.BAS", "C:\\WORK\\A.ASM",
                              "C:\\WORK\\SUB\\PROG.BAS"}));
}

TEST_F(SourceTableTest, FindsAFileAlongPath) {
  Directory("TOOLS");
  Directory("SRC");
  File("SRC/ONLY.BAS");
  File("SRC/BOTH.BAS");
  File("WORK/BOTH.BAS");
  UseDosPath({"TOOLS", "SRC"});
  Add("ONLY.BAS");
  Add("BOTH.BAS");  // the current directory comes first
  EXPECT_EQ(Sources(), Paths({"C:\\SRC\\ONLY.BAS", "C:\\WORK\\BOTH.BAS"}));
}

TEST_F(SourceTableTest, PassesOverADirectoryOfThatName) {
  Directory("WORK/PROG.BAS");
  Directory("SRC");
  File("SRC/PROG.BAS");
  UseDosPath({"SRC"});
  Add("PROG.BAS");
  EXPECT_EQ(Sources(), Paths({"C:\\SRC\\PROG.BAS"}));
}

TEST_F(SourceTableTest, DirectoryAloneIsNotFound) {
  Directory("WORK/PROG.BAS");
  EndOfRun end = CatchEnd([] { Add("PROG.BAS"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't find : PROG.BAS\r\n");
  EXPECT_EQ(driverState.sourceCount, 0);
}

TEST_F(SourceTableTest, MissingFileEndsInTheStartDirectory) {
  Directory("WORK/SUB");
  ChangeDirectory("C:\\WORK\\SUB");
  EndOfRun end = CatchEnd([] { Add("..\\NONE.OBJ"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't find : ..\\NONE.OBJ\r\n");
  EXPECT_EQ(TextOf(CurrentDirectory()), "C:\\WORK");
}

TEST_F(SourceTableTest, HoldsFortyFiles) {
  for (int i = 1; i <= 41; ++i) File("WORK/F" + std::to_string(i) + ".BAS");
  for (int i = 1; i <= 40; ++i) Add(("F" + std::to_string(i) + ".BAS").c_str());
  ASSERT_EQ(driverState.sourceCount, 40);
  Add("F1.BAS");  // already recorded: accepted with a full table
  Add("F40.BAS");
  EXPECT_EQ(driverState.sourceCount, 40);
  EndOfRun end = CatchEnd([] { Add("F41.BAS"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nToo many programs\r\n");
  EXPECT_EQ(driverState.sourceCount, 40);
  EXPECT_EQ(Sources().front(), "C:\\WORK\\F1.BAS");
  EXPECT_EQ(Sources().back(), "C:\\WORK\\F40.BAS");
}

}  // namespace
}  // namespace testing
}  // namespace zel
