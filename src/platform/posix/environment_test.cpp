// Environment variables as DOS sees them: host-form PATH, LIB, INCLUDE and
// COMSPEC translated through the drive map.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/dos_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;
using testing::ScopedEnvironment;
using testing::Text;

std::string Get(const char* name) { return Text(GetEnvironment(Dos<255>(name))); }

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("c/bin");
    box.MakeDirectory("c/Lib");
    box.MakeDirectory("c/inc");
    box.MakeDirectory("c/Long_Directory");
    box.MakeDirectory("c/twin");
    box.MakeDirectory("c/TWIN");
    box.MakeDirectory("d/tools");
    box.MakeDirectory("elsewhere");
    box.WriteFile("d/tools/sh", "");
    box.StartDos("C=" + box.Host("c") + ";D=" + box.Host("d"), "c");
  }
  void TearDown() override { unsetenv("ZEL_DRIVES"); }
  DosSandbox box;
};

TEST_F(EnvironmentTest, HostFormListsBecomeDosListsThroughTheDriveMap) {
  std::string path = box.Host("c/bin") + ":/usr/bin:" + box.Host("d/tools") + ":" + box.Host("c/Long_Directory") +
                     ":" + box.Host("elsewhere") + "::relative/dir:" + box.Host("c/./bin/../Lib/") + ":" +
                     box.Host("c/twin") + ":" + box.Host("c/TWIN") + ":" + box.Host("c/missing") + ":" +
                     box.Host("d");
  ScopedEnvironment pathVar("PATH", path.c_str());
  ScopedEnvironment lib("LIB", (box.Host("c/Lib") + ":" + box.Host("c/Long_Directory")).c_str());
  ScopedEnvironment include("INCLUDE", (box.Host("c/inc")).c_str());
  EXPECT_EQ(Get("PATH"), "C:\\BIN;D:\\TOOLS;C:\\LIB;C:\\TWIN;C:\\MISSING;D:\\");
  EXPECT_EQ(Get("path"), "C:\\BIN;D:\\TOOLS;C:\\LIB;C:\\TWIN;C:\\MISSING;D:\\");
  EXPECT_EQ(Get("LIB"), "C:\\LIB");
  EXPECT_EQ(Get("Include"), "C:\\INC");
}

TEST_F(EnvironmentTest, WithoutAMapHostDirectoriesAreSeenThroughZ) {
  box.StartDos("", "c");
  std::string path = box.Host("c/bin") + ":/:" + box.Host("d/tools") + ":" + box.Host("c/Long_Directory");
  ScopedEnvironment pathVar("PATH", path.c_str());
  std::string zTools = "Z:";
  for (char c : box.Host("d/tools")) zTools += c == '/' ? '\\' : c;
  for (char& c : zTools) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Get("PATH"), "C:\\BIN;Z:\\;" + zTools);
}

TEST_F(EnvironmentTest, HostListsThatStartWithAnEmptyOrRelativeElement) {
  std::string bin = box.Host("c/bin");
  struct Case {
    std::string value;
    const char* dos;
  } cases[] = {
      {":" + bin, "C:\\BIN"},
      {"bin:" + bin, "C:\\BIN"},
      {"./x:~/y:" + bin + ":" + box.Host("d/tools"), "C:\\BIN;D:\\TOOLS"},
      {"/usr/bin", ""},  // nothing of it in the view
      {":", ""},         // only empty elements: none at all
      {":::", ""},
      {"bin:lib", "bin:lib"},  // no host directory in it: left as it is
      {"C:BIN", "C:BIN"},
      {"C:\\BIN", "C:\\BIN"},
      {"C:\\BIN;D:/X", "C:\\BIN;D:/X"},
  };
  for (const Case& c : cases) {
    ScopedEnvironment pathVar("PATH", c.value.c_str());
    EXPECT_EQ(Get("PATH"), c.dos) << c.value;
  }
}

TEST_F(EnvironmentTest, ValuesAlreadyInDosFormAndOtherVariablesAreGivenAsTheyAre) {
  ScopedEnvironment pathVar("PATH", "C:\\BIN;d:\\tools;;E:\\");
  ScopedEnvironment comspec("COMSPEC", "C:\\COMMAND.COM");
  ScopedEnvironment home("ZELHOME", "/usr/bin:/bin");
  ScopedEnvironment empty("LIB", "");
  EXPECT_EQ(Get("PATH"), "C:\\BIN;d:\\tools;;E:\\");
  EXPECT_EQ(Get("COMSPEC"), "C:\\COMMAND.COM");
  EXPECT_EQ(Get("ZELHOME"), "/usr/bin:/bin");
  EXPECT_EQ(Get("LIB"), "");
}

TEST_F(EnvironmentTest, HostComspecBecomesADosPath) {
  {
    ScopedEnvironment comspec("COMSPEC", box.Host("d/tools/sh").c_str());
    EXPECT_EQ(Get("COMSPEC"), "D:\\TOOLS\\SH");
  }
  {
    ScopedEnvironment comspec("COMSPEC", "/bin/sh");  // on no drive
    EXPECT_EQ(Get("COMSPEC"), "");
  }
}

TEST_F(EnvironmentTest, NamesAreUpperCasedAndMatchedWhole) {
  ScopedEnvironment upper("ZELVAR", "value=with=equals");
  ScopedEnvironment longer("ZELVARX", "other");
  ScopedEnvironment lower("zellow", "lower");
  EXPECT_EQ(Get("zelvar"), "value=with=equals");
  EXPECT_EQ(Get("ZELVAR"), "value=with=equals");
  EXPECT_EQ(Get("ZELVA"), "");
  EXPECT_EQ(Get("zellow"), "");  // DOS upper-cases the name it looks for
  EXPECT_EQ(Get("ZELNOTSET"), "");
  EXPECT_EQ(Get(""), "");
}

TEST_F(EnvironmentTest, LongTranslatedListKeepsWholeElements) {
  std::string path;
  for (int i = 0; i < 40; ++i) path += (i ? ":" : "") + box.Host("c/bin");
  ScopedEnvironment pathVar("PATH", path.c_str());
  std::string value = Get("PATH");
  EXPECT_LE(value.size(), 255u);
  EXPECT_GT(value.size(), 240u);
  EXPECT_EQ(value.substr(value.size() - 6), "C:\\BIN") << value;
  ScopedEnvironment plain("ZELLONG", std::string(300, 'x').c_str());
  EXPECT_EQ(Get("ZELLONG"), std::string(255, 'x'));
}

}  // namespace
}  // namespace zel
