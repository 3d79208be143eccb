// Drives and per-drive current directories as Windows keeps them: the
// process's current directory for the current drive, the hidden "=X:"
// variables for the others, which a parent may have set and children
// inherit; long names seen in their short 8.3 form.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::Text;

std::string DriveVariable(const char* name) {
  char value[MAX_PATH];
  DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string("<unset>");
}

// The short form Windows gives a path, in upper case, as DOS names it.
std::string ShortUpper(const std::string& path) {
  char shortPath[MAX_PATH];
  DWORD n = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  std::string out = n > 0 && n < sizeof shortPath ? std::string(shortPath, n) : path;
  for (char& c : out) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return out;
}

class Win32DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("c/WORK");
    box.MakeDirectory("d/TOOLS/DEEP");
    box.MakeDirectory("d/Long Directory Name");
    box.StartDos("C=" + box.Host("c") + ";D=" + box.Host("d"), "c/WORK");
  }
  testing::DosSandbox box;
};

TEST_F(Win32DrivesTest, EachDriveKeepsItsDirectoryWhereWindowsKeepsIt) {
  EXPECT_EQ(CurrentDriveLetter(), 'C');
  EXPECT_EQ(Text(DriveDirectory('D')), "\\");
  // A parent (the command interpreter) leaves D:'s directory in "=D:".
  SetEnvironmentVariableA("=D:", "D:\\TOOLS\\DEEP");
  EXPECT_EQ(Text(DriveDirectory('D')), "\\TOOLS\\DEEP");
  EXPECT_EQ(Text(ExpandPath(Dos("D:X.BAS"))), "D:\\TOOLS\\DEEP\\X.BAS");

  struct Step {
    const char* path;
    const char* current;    // CurrentDirectory afterwards
    const char* cVariable;  // "=C:" afterwards
    const char* dVariable;  // "=D:" afterwards
  } steps[] = {
      {"D:\\TOOLS", "D:\\TOOLS", "C:\\WORK", "D:\\TOOLS"},
      {"C:", "C:\\WORK", "C:\\WORK", "D:\\TOOLS"},  // a drive alone: its own directory
      {"D:", "D:\\TOOLS", "C:\\WORK", "D:\\TOOLS"},
      {"DEEP", "D:\\TOOLS\\DEEP", "C:\\WORK", "D:\\TOOLS\\DEEP"},
      {"C:\\", "C:\\", "C:\\", "D:\\TOOLS\\DEEP"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    ASSERT_EQ(ChangeDirectory(Dos(step.path)), dosOk);
    EXPECT_EQ(Text(CurrentDirectory()), step.current);
    EXPECT_EQ(DriveVariable("=C:"), step.cVariable);
    EXPECT_EQ(DriveVariable("=D:"), step.dVariable);
  }
  EXPECT_EQ(ChangeDirectory(Dos("Q:")), dosInvalidDrive);
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\");
}

TEST_F(Win32DrivesTest, LongDirectoryNamesAreSeenInTheirShortForm) {
  std::string shortDirectory = ShortUpper("D:\\Long Directory Name");
  ASSERT_NE(shortDirectory, "D:\\LONG DIRECTORY NAME") << "no short names on this volume";
  ASSERT_EQ(ChangeDirectory(Dos(shortDirectory)), dosOk);
  EXPECT_EQ(Text(CurrentDirectory()), shortDirectory);
  EXPECT_EQ(Text(ExpandPath(Dos("prog.bas"))), shortDirectory + "\\PROG.BAS");
  // Entered by Windows under its long name, it is still named short.
  ASSERT_TRUE(SetCurrentDirectoryA("D:\\Long Directory Name"));
  EXPECT_EQ(Text(CurrentDirectory()), shortDirectory);
  // The long name itself is no DOS name.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\WORK"));
  EXPECT_NE(ChangeDirectory(Dos("D:\\LONG DIRECTORY NAME")), dosOk);
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK");
}

TEST_F(Win32DrivesTest, ListsInTheEnvironmentNameLongDirectoriesShort) {
  std::string path = DriveVariable("PATH");
  std::string shortDirectory = ShortUpper("D:\\Long Directory Name");
  struct Case {
    const char* hostName;  // as a Windows program may have set it
    const char* asked;
  } cases[] = {{"PATH", "PATH"}, {"Lib", "LIB"}, {"include", "INCLUDE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostName);
    SetEnvironmentVariableA(c.asked, nullptr);
    std::string value = "D:\\Long Directory Name;c:\\work;D:\\No Such Dir;;D:\\TOOLS\\";
    ASSERT_TRUE(SetEnvironmentVariableA(c.hostName, value.c_str()));
    // Directories DOS can name stay as written, as does one that is not there.
    EXPECT_EQ(Text(GetEnvironment(Dos<255>(c.asked))), shortDirectory + ";c:\\work;D:\\No Such Dir;;D:\\TOOLS\\");
    SetEnvironmentVariableA(c.hostName, nullptr);
  }
  // Other variables are handed on as they are.
  SetEnvironmentVariableA("ZELTEST", "D:\\Long Directory Name");
  EXPECT_EQ(Text(GetEnvironment(Dos<255>("ZELTEST"))), "D:\\Long Directory Name");
  SetEnvironmentVariableA("ZELTEST", nullptr);
  SetEnvironmentVariableA("PATH", path.c_str());
}

}  // namespace
}  // namespace zel
