#include "platform/dos_services.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dos_sandbox.h"

namespace zel {
namespace {

std::string Text(const DosName& text) { return std::string(text.Text(), text.Length()); }

// Whatever byte stands before a ':' is taken for the drive. A byte that is
// no drive letter names an unknown drive at its root; it once indexed the
// drive table outside its 26 entries.
TEST(ExpandPathTest, ADriveThatIsNoLetterIsAnUnknownDriveAtItsRoot) {
  testing::DosSandbox sandbox;
  sandbox.MakeDirectory("WORK");
  sandbox.StartDos("C=" + sandbox.Root(), "WORK");
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"1:X", "1:\\X"},
      {"@:X\\..\\Y", "@:\\Y"},
      {"[:", "[:\\"},
      {"\x7F:A", "\x7F:\\A"},
      {"Q:PROG", "Q:\\PROG"},      // a letter, but no drive of this view
      {"c:PROG", "C:\\WORK\\PROG"},  // the current drive, in lower case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(ExpandPath(c.name)), c.expected) << c.name;
  }
  EXPECT_EQ(ChangeDirectory("1:\\"), dosInvalidDrive);
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK");
}

// A path longer than 79 bytes keeps its first 79: a name cut at the
// capacity once lost one more byte, taken for its closing backslash.
TEST(ExpandPathTest, ALastNameCutAtTheCapacityKeepsItsBytes) {
  testing::DosSandbox sandbox;
  sandbox.StartDos("C=" + sandbox.Root());
  std::string name = "C:\\" + std::string(70, 'D') + "\\ABCDEFGHIJ";
  std::string expected = ("C:\\" + std::string(70, 'D') + "\\ABCDEFGHIJ").substr(0, 79);
  EXPECT_EQ(Text(ExpandPath(name.c_str())), expected);
  // A name cut short before a last "." step keeps its bytes too.
  EXPECT_EQ(Text(ExpandPath((name + "\\.").c_str())), expected);
  // A last step that fits still loses only the backslash a name adds.
  EXPECT_EQ(Text(ExpandPath(("C:\\" + std::string(70, 'D') + "\\ABC").c_str())),
            "C:\\" + std::string(70, 'D') + "\\ABC");
}

}  // namespace
}  // namespace zel
