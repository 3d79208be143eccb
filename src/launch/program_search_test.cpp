#include "launch/program_search.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_services.h"
#include "support/dos_sandbox.h"

namespace zel {
namespace {

using testing::DosSandbox;
using testing::ScopedEnvironment;

std::string Bytes(const NameText& text) { return std::string(text.Text(), text.Length()); }

class ProgramSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundKind = kindNotFound;
    lastDosError = dosOk;
  }

  std::string Find(const char* name) { return Bytes(FindProgram(name)); }

  DosSandbox sandbox_;
  ScopedEnvironment path_{"PATH", nullptr};
};

TEST_F(ProgramSearchTest, ComWinsOverExeAndPathIsNotRead) {
  sandbox_.WriteFile("BC.COM", "x");
  sandbox_.WriteFile("BC.EXE", "x");
  sandbox_.MakeDirectory("A");
  sandbox_.WriteFile("A/BC.COM", "x");
  sandbox_.StartDos();
  setenv("PATH", "C:\\A", 1);
  EXPECT_EQ(Find("BC"), "BC.COM");
  EXPECT_EQ(foundKind, kindCom);
}

TEST_F(ProgramSearchTest, EachKindInTheCurrentDirectory) {
  sandbox_.WriteFile("ONE.EXE", "x");
  sandbox_.WriteFile("TWO.BAT", "x");
  sandbox_.WriteFile("TWO.TXT", "x");
  sandbox_.StartDos();
  EXPECT_EQ(Find("ONE"), "ONE.EXE");
  EXPECT_EQ(foundKind, kindExe);
  EXPECT_EQ(Find("TWO"), "TWO.BAT");
  EXPECT_EQ(foundKind, kindBat);
  // The name's own extension is always replaced.
  EXPECT_EQ(Find("TWO.TXT"), "TWO.BAT");
  EXPECT_EQ(foundKind, kindBat);
  EXPECT_EQ(Find("ONE.BAT"), "ONE.EXE");
  EXPECT_EQ(foundKind, kindExe);
  foundKind = kindCom;
  EXPECT_EQ(Find("THREE"), "");
  EXPECT_EQ(foundKind, kindNotFound);
}

TEST_F(ProgramSearchTest, PathElementsInOrderUpToTheFirstEmptyOne) {
  sandbox_.MakeDirectory("A");
  sandbox_.MakeDirectory("B");
  sandbox_.MakeDirectory("D");
  sandbox_.WriteFile("A/OTHER.EXE", "x");
  sandbox_.WriteFile("B/BC.EXE", "x");
  sandbox_.WriteFile("D/BC.COM", "x");
  sandbox_.StartDos();
  struct Case {
    const char* path;  // nullptr: unset
    const char* expected;
    uint8_t kind;
  } cases[] = {
      {"C:\\A;C:\\B", "C:\\B\\BC.EXE", kindExe},
      {"C:\\B;C:\\D", "C:\\B\\BC.EXE", kindExe},  // the directory order comes first
      {"C:\\D;C:\\B", "C:\\D\\BC.COM", kindCom},
      {"C:\\A;;C:\\B", "", kindNotFound},
      {";C:\\B", "", kindNotFound},
      {"C:\\A ; C:\\B", "C:\\B\\BC.EXE", kindExe},
      {"  C:\\A;C:\\B  ", "C:\\B\\BC.EXE", kindExe},
      {"C:\\A C:\\B", "C:\\B\\BC.EXE", kindExe},  // a blank splits an element
      {"C:\\A\\;C:\\B\\", "C:\\B\\BC.EXE", kindExe},
      {"c:\\b", "c:\\b\\BC.EXE", kindExe},        // as built, not upper-cased
      {"C:\\NONE;C:\\B", "C:\\B\\BC.EXE", kindExe},
      {"C:\\A", "", kindNotFound},
      {"", "", kindNotFound},
      {nullptr, "", kindNotFound},
  };
  for (const Case& c : cases) {
    if (c.path == nullptr) {
      unsetenv("PATH");
    } else {
      setenv("PATH", c.path, 1);
    }
    foundKind = 0xFF;
    EXPECT_EQ(Find("BC"), c.expected) << "PATH=" << (c.path ? c.path : "(unset)");
    EXPECT_EQ(foundKind, c.kind) << "PATH=" << (c.path ? c.path : "(unset)");
  }
}

TEST_F(ProgramSearchTest, NameWithDirectoryOrDriveIsNotLookedForOnPath) {
  sandbox_.MakeDirectory("A");
  sandbox_.MakeDirectory("WORK");
  sandbox_.MakeDirectory("A/SUB");
  sandbox_.WriteFile("A/PROG.EXE", "x");
  sandbox_.WriteFile("A/SUB/PROG.EXE", "x");
  sandbox_.WriteFile("WORK/BC.COM", "x");
  sandbox_.StartDos();
  setenv("PATH", "C:\\A", 1);
  EXPECT_EQ(Find("C:\\WORK\\PROG"), "");
  EXPECT_EQ(foundKind, kindNotFound);
  EXPECT_EQ(Find("C:PROG"), "");
  EXPECT_EQ(foundKind, kindNotFound);
  EXPECT_EQ(Find("WORK/PROG"), "");
  EXPECT_EQ(foundKind, kindNotFound);
  // A relative directory part is not tried below the PATH directories either.
  EXPECT_EQ(Find("SUB\\PROG"), "");
  EXPECT_EQ(foundKind, kindNotFound);
  // Where the name points, it is found.
  EXPECT_EQ(Find("WORK\\BC"), "WORK\\BC.COM");
  EXPECT_EQ(foundKind, kindCom);
  EXPECT_EQ(Find("C:\\A\\PROG"), "C:\\A\\PROG.EXE");
  EXPECT_EQ(foundKind, kindExe);
}

TEST_F(ProgramSearchTest, HiddenFileFoundDirectoryPassedOver) {
  sandbox_.WriteFile("BC.COM", "x");
  sandbox_.SetDosAttributes("BC.COM", "0x2");
  sandbox_.MakeDirectory("LINK.COM");
  sandbox_.MakeDirectory("A");
  sandbox_.WriteFile("A/LINK.EXE", "x");
  sandbox_.MakeDirectory("MASM.EXE");
  sandbox_.StartDos();
  setenv("PATH", "C:\\A", 1);
  EXPECT_EQ(Find("BC"), "BC.COM");
  EXPECT_EQ(foundKind, kindCom);
  EXPECT_EQ(Find("LINK"), "C:\\A\\LINK.EXE");
  EXPECT_EQ(foundKind, kindExe);
  EXPECT_EQ(Find("MASM"), "");
  EXPECT_EQ(foundKind, kindNotFound);
}

TEST_F(ProgramSearchTest, RootAndDriveElementsJoinWithoutAnExtraBackslash) {
  sandbox_.MakeDirectory("W");
  sandbox_.MakeDirectory("DD");
  sandbox_.WriteFile("BC.EXE", "x");
  sandbox_.WriteFile("DD/MASM.EXE", "x");
  sandbox_.StartDos("C=" + sandbox_.Root() + ";D=" + sandbox_.Host("DD"), "W");
  setenv("PATH", "C:\\", 1);
  EXPECT_EQ(Find("BC"), "C:\\BC.EXE");
  setenv("PATH", "C:\\;D:", 1);
  EXPECT_EQ(Find("MASM"), "D:MASM.EXE");
  EXPECT_EQ(foundKind, kindExe);
}

TEST_F(ProgramSearchTest, WildcardNameMatchesInTheProbe) {
  sandbox_.WriteFile("BC.EXE", "x");
  sandbox_.StartDos();
  EXPECT_EQ(Find("B?"), "B?.EXE");
  EXPECT_EQ(foundKind, kindExe);
}

}  // namespace
}  // namespace zel
