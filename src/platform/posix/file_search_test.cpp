// Names in the DOS view, the lookup of DOS names on the host, attributes,
// find-first with its mask and wildcards, the search along a list, erasing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;
using testing::Text;

// The contents of a file read through the DOS view: its first line.
std::string FirstLine(const char* name) {
  TextFile file;
  if (OpenTextFile(file, Dos(name)) != dosOk) return "<cannot open>";
  LineText line;
  ReadLine(file, line);
  CloseTextFile(file);
  return Text(line);
}

uint16_t Find(const std::string& name, uint8_t mask) {
  lastDosError = 0xFFFF;
  FindFirstFile(Dos(name), mask);
  return lastDosError;
}

TEST(DosNameTest, TellsWhichHostNamesDosCanHold) {
  const char* held[] = {"A", "PROG.BAS", "prog.bas", "Prog.B", "12345678.123", "ZEL.$$$", "A-B_C~1.{}",
                        "!#%&'()@.^`", "\x95\\X.BAS", "\xE9\xFC"};
  for (const char* name : held) EXPECT_TRUE(host::IsDosName(name)) << name;
  const char* notHeld[] = {"", ".", "..", ".hidden", "123456789", "A.1234", "A.B.C", "A B", "A+B", "A,B",
                           "A;B", "A=B", "A[B]", "A\"B", "NAME.", "A*", "A?", "\x95", "\x95\x1F"};
  for (const char* name : notHeld) EXPECT_FALSE(host::IsDosName(name)) << name;
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override { box.MakeDirectory("work"); }
  void Start() { box.StartDos("C=" + box.Root(), "work"); }
  void TearDown() override { unsetenv("ZEL_DRIVES"); }
  DosSandbox box;
};

TEST_F(LookupTest, ExactNameFirstThenTheFirstCaseInsensitiveMatchInByteOrder) {
  box.WriteFile("work/prog.bas", "lower");
  box.WriteFile("work/PROG.BAS", "exact");
  box.WriteFile("work/Prog.Bas", "mixed");
  box.WriteFile("work/pROG.baS", "second");
  box.WriteFile("work/Other.txt", "other-1");
  box.WriteFile("work/other.TXT", "other-2");
  box.WriteFile("work/oTHER.txt", "other-3");
  Start();
  EXPECT_EQ(FirstLine("prog.bas"), "exact");
  EXPECT_EQ(FirstLine("OTHER.TXT"), "other-1");  // "O" sorts before "o"
  EXPECT_EQ(FirstLine("c:\\work\\other.txt"), "other-1");
}

// A directory read for a name that is not there under its exact name is
// read again after it changed, whoever changed it: the driver, a program it
// ran, or another program.
TEST_F(LookupTest, ANameLookedForBeforeItWasMadeIsFoundAfterwards) {
  box.WriteFile("work/other.txt", "x");
  Start();
  EXPECT_NE(Find("LATE.TXT", attrAnyFile), dosOk);
  // Past any clock tick of the host, so that the change gets a new time.
  usleep(20000);
  box.WriteFile("work/late.txt", "late");
  EXPECT_EQ(Find("LATE.TXT", attrAnyFile), dosOk);
  EXPECT_EQ(FirstLine("LATE.TXT"), "late");
  usleep(20000);
  ASSERT_EQ(unlink(box.Host("work/late.txt").c_str()), 0);
  EXPECT_NE(Find("LATE.TXT", attrAnyFile), dosOk);
  // The driver's own changes are seen at once.
  usleep(20000);
  box.WriteFile("work/mine.txt", "mine");
  EXPECT_EQ(Find("MINE.TXT", attrAnyFile), dosOk);
  EXPECT_EQ(EraseFile("MINE.TXT"), dosOk);
  EXPECT_FALSE(box.Exists("work/mine.txt"));
  EXPECT_NE(Find("MINE.TXT", attrAnyFile), dosOk);
}

TEST_F(LookupTest, DirectoriesAreLookedUpWithoutRegardToCase) {
  box.MakeDirectory("work/Sub/Deeper");
  box.WriteFile("work/Sub/Deeper/File.Txt", "deep");
  Start();
  EXPECT_EQ(FirstLine("sub\\deeper\\file.txt"), "deep");
  EXPECT_EQ(FirstLine("C:\\WORK\\SUB\\DEEPER\\FILE.TXT"), "deep");
  EXPECT_EQ(Find("SUB\\DEEPER\\FILE.TXT", attrAnyFile), dosOk);
  // '/' separates as the backslash does, as on DOS.
  EXPECT_EQ(FirstLine("./sub/deeper/file.txt"), "deep");
  EXPECT_EQ(Find("C:/WORK/SUB/DEEPER/FILE.TXT", attrAnyFile), dosOk);
}

TEST_F(LookupTest, ANameEndingInADotHasNoExtension) {
  box.MakeDirectory("work/Sub");
  box.WriteFile("work/Sub/prog", "no extension");
  Start();
  EXPECT_EQ(FirstLine("SUB.\\PROG."), "no extension");
  EXPECT_EQ(Find("SUB\\PROG.", attrAnyFile), dosOk);
  EXPECT_EQ(Text(SearchFileInList("PROG.", "C:\\WORK\\SUB")), "C:\\WORK\\SUB\\PROG.");
  TextFile file;
  ASSERT_EQ(CreateTextFile(file, "NEW."), dosOk);
  CloseTextFile(file);
  EXPECT_TRUE(box.Exists("work/NEW"));
  EXPECT_EQ(EraseFile("new."), dosOk);
  EXPECT_FALSE(box.Exists("work/NEW"));
}

TEST_F(LookupTest, HostNamesDosCannotHoldAreNotInTheView) {
  box.WriteFile("work/longfilename.txt", "x");
  box.WriteFile("work/.profile", "x");
  box.WriteFile("work/a.b.c", "x");
  box.WriteFile("work/with space", "x");
  box.MakeDirectory("work/Long Directory");
  box.WriteFile("work/Long Directory/in.txt", "x");
  Start();
  EXPECT_NE(Find("*.*", attrAnyFile | attrDirectory), dosOk);
  EXPECT_NE(Find("LONGFILE.TXT", attrAnyFile), dosOk);
  EXPECT_NE(Find("longfilename.txt", attrAnyFile), dosOk);
  EXPECT_NE(Find("a.b.c", attrAnyFile), dosOk);
  EXPECT_EQ(Find("Long Directory\\in.txt", attrAnyFile), dosPathNotFound);
  EXPECT_EQ(FirstLine("longfilename.txt"), "<cannot open>");
}

TEST_F(LookupTest, AnEntryShadowedByItsCaseTwinCannotBeNamed) {
  box.WriteFile("work/DATA.TXT", "upper");
  box.WriteFile("work/data.txt", "lower");
  Start();
  std::string dos;
  EXPECT_TRUE(host::DosPathOfHost(box.Host("work/DATA.TXT"), dos));
  EXPECT_EQ(dos, "C:\\WORK\\DATA.TXT");
  EXPECT_FALSE(host::DosPathOfHost(box.Host("work/data.txt"), dos));
  EXPECT_FALSE(host::DosPathOfHost(box.Host("work/longfilename.txt"), dos));
  EXPECT_TRUE(host::DosPathOfHost(box.Host("work/new.txt"), dos));  // not there yet: by its name
  EXPECT_EQ(dos, "C:\\WORK\\NEW.TXT");
}

class AttributesTest : public LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    for (const char* name : {"normal.txt", "hidden.txt", "system.txt", "both.txt", "ro.txt", "odd1.txt",
                             "odd2.txt", "odd3.txt", "zero.txt"}) {
      box.WriteFile(std::string("work/") + name, "x");
    }
    box.SetDosAttributes("work/hidden.txt", "0x2");
    box.SetDosAttributes("work/system.txt", "0x4");
    box.SetDosAttributes("work/both.txt", "0x6");
    box.SetDosAttributes("work/odd1.txt", "2");     // not the hexadecimal form
    box.SetDosAttributes("work/odd2.txt", "0xZ2");  // not hexadecimal
    box.SetDosAttributes("work/odd3.txt", "0x");
    box.SetDosAttributes("work/zero.txt", std::string("0x2\0", 4));  // a stored terminating zero
    box.MakeReadOnly("work/ro.txt");
    box.MakeDirectory("work/dir");
    box.MakeDirectory("work/hiddir");
    box.SetDosAttributes("work/hiddir", "0x2");
    Start();
  }
};

TEST_F(AttributesTest, HostEntriesCarryDosAttributes) {
  struct Case {
    const char* name;
    uint8_t attributes;
  } cases[] = {
      {"normal.txt", attrArchive},
      {"hidden.txt", attrArchive | attrHidden},
      {"system.txt", attrArchive | attrSystem},
      {"both.txt", attrArchive | attrHidden | attrSystem},
      {"odd1.txt", attrArchive},
      {"odd2.txt", attrArchive},
      {"odd3.txt", attrArchive},
      {"zero.txt", attrArchive | attrHidden},
      {"ro.txt", attrArchive | attrReadOnly},
      {"dir", attrDirectory},
      {"hiddir", attrDirectory | attrHidden},
  };
  for (const Case& c : cases) {
    uint8_t attributes = 0xFF;
    ASSERT_TRUE(host::Attributes(box.Host(std::string("work/") + c.name), attributes)) << c.name;
    EXPECT_EQ(attributes, c.attributes) << c.name;
  }
}

TEST_F(AttributesTest, FindFirstFileHonoursTheMaskAsDosDoes) {
  struct Case {
    const char* name;
    uint8_t mask;
    bool found;
  } cases[] = {
      {"NORMAL.TXT", 0, true},       {"HIDDEN.TXT", 0, false},      {"SYSTEM.TXT", 0, false},
      {"RO.TXT", 0, true},           {"ODD1.TXT", 0, true},         {"ZERO.TXT", 0, false},
      {"HIDDEN.TXT", 0x02, true},    {"SYSTEM.TXT", 0x02, false},   {"BOTH.TXT", 0x02, false},
      {"SYSTEM.TXT", 0x04, true},    {"BOTH.TXT", 0x04, false},     {"BOTH.TXT", 0x06, true},
      {"NORMAL.TXT", 0x27, true},    {"HIDDEN.TXT", 0x27, true},    {"BOTH.TXT", 0x27, true},
      {"RO.TXT", 0x27, true},        {"DIR", 0x27, false},          {"HIDDIR", 0x27, false},
      {"DIR", 0x10, true},           {"HIDDIR", 0x10, false},       {"HIDDIR", 0x12, true},
      {"dir", 0x3F, true},           {"NORMAL.TXT", 0x01, true},    {"MISSING.TXT", 0x3F, false},
      {"C:\\WORK\\", 0x3F, false},   {"C:\\", 0x3F, false},
      {"NORMAL.TXT", 0x08, false},  // the volume label alone: there is none
      {"NORMAL.TXT", 0x28, true},
  };
  for (const Case& c : cases) {
    uint16_t error = Find(c.name, c.mask);
    if (c.found) {
      EXPECT_EQ(error, dosOk) << c.name << " mask " << int(c.mask);
    } else {
      EXPECT_NE(error, dosOk) << c.name << " mask " << int(c.mask);
    }
  }
  EXPECT_EQ(Find("NODIR\\NORMAL.TXT", 0x27), dosPathNotFound);
  EXPECT_EQ(Find("NORMAL.TXT\\X", 0x27), dosPathNotFound);
  EXPECT_EQ(Find("Q:\\X", 0x27), dosPathNotFound);
}

TEST_F(AttributesTest, WildcardsInTheLastComponent) {
  struct Case {
    const char* pattern;
    uint8_t mask;
    bool found;
  } cases[] = {
      {"*.*", 0, true},          {"*.TXT", 0, true},         {"norm*.*", 0, true},
      {"N?RMAL.TXT", 0, true},   {"NORMAL.TX?", 0, true},    {"NORMAL.T*", 0, true},
      {"NORMAL??.TXT", 0, true},  // a trailing ? also matches no character
      {"NOR*AL.TXT", 0, true},   // what follows a * in its field is ignored
      {"*", 0, false},           // no extension: only names without one
      {"*", 0x10, true},         // DIR has none
      {"*.T", 0, false},         {"?.TXT", 0, false},        {"BOTH.*", 0, false},
      {"BOTH.*", 0x06, true},    {"HID*.*", 0x27, true},     {"HIDD*.*", 0x27, true},
      {"HIDD*", 0x27, false},    {"HIDD*", 0x12, true},      {"*.BAS", 0x3F, false},
      {"C:\\WORK\\*.TXT", 0, true},
  };
  for (const Case& c : cases) {
    uint16_t error = Find(c.pattern, c.mask);
    if (c.found) {
      EXPECT_EQ(error, dosOk) << c.pattern << " mask " << int(c.mask);
    } else {
      EXPECT_NE(error, dosOk) << c.pattern << " mask " << int(c.mask);
    }
  }
  // Wildcards only in the last component.
  EXPECT_EQ(Find("D*\\NORMAL.TXT", 0x27), dosPathNotFound);
  EXPECT_NE(Find("*.*", 0x08), dosOk);
}

TEST_F(AttributesTest, ReadOnlyFilesRefuseEraseAndWritingEvenForRoot) {
  EXPECT_EQ(EraseFile("RO.TXT"), dosAccessDenied);
  EXPECT_TRUE(box.Exists("work/ro.txt"));
  TextFile file;
  EXPECT_EQ(CreateTextFile(file, "ro.txt"), dosAccessDenied);
  EXPECT_EQ(box.ReadFile("work/ro.txt"), "x");
  EXPECT_EQ(FirstLine("RO.TXT"), "x");  // reading is allowed
}

TEST_F(AttributesTest, EraseFile) {
  box.WriteFile("work/Mixed.Txt", "x");
  box.WriteFile("work/other.txt", "x");
  struct Case {
    const char* name;
    uint16_t error;
    const char* hostName;  // what is left (or gone) afterwards
    bool remains;
  } cases[] = {
      {"mixed.txt", dosOk, "work/Mixed.Txt", false},
      {"MIXED.TXT", dosFileNotFound, "work/Mixed.Txt", false},
      {"C:\\WORK\\HIDDEN.TXT", dosOk, "work/hidden.txt", false},
      {"DIR", dosAccessDenied, "work/dir", true},
      {"NODIR\\X.TXT", dosPathNotFound, "work/other.txt", true},
      {"OTH*.TXT", dosFileNotFound, "work/other.txt", true},
      {"", dosFileNotFound, "work/other.txt", true},
  };
  for (const Case& c : cases) {
    uint16_t error = EraseFile(Dos(c.name));
    if (c.error == dosOk) {
      EXPECT_EQ(error, dosOk) << c.name;
    } else {
      EXPECT_NE(error, dosOk) << c.name;
    }
    EXPECT_EQ(box.Exists(c.hostName), c.remains) << c.name;
  }
  // Erasing leaves lastDosError alone.
  lastDosError = 1234;
  EraseFile("OTHER.TXT");
  EXPECT_EQ(lastDosError, 1234);
  EXPECT_FALSE(box.Exists("work/other.txt"));
}

TEST_F(LookupTest, ADirectoryWithAFileNameIsNoFile) {
  box.MakeDirectory("work/prog.exe");
  box.MakeDirectory("bin");
  box.WriteFile("bin/prog.exe", "x");
  Start();
  EXPECT_NE(Find("PROG.EXE", 0x27), dosOk);
  EXPECT_EQ(Text(SearchFileInList("PROG.EXE", "C:\\BIN")), "C:\\BIN\\PROG.EXE");
  TextFile file;
  EXPECT_EQ(OpenTextFile(file, "PROG.EXE"), dosAccessDenied);
  EXPECT_EQ(CreateTextFile(file, "PROG.EXE"), dosAccessDenied);
  EXPECT_EQ(EraseFile("PROG.EXE"), dosAccessDenied);
  testing::ShrinkMemoryForChild();
  ExecuteProgram("PROG.EXE", "");
  EXPECT_EQ(lastDosError, dosAccessDenied);
  testing::RestoreMemory();
  struct stat info;
  EXPECT_EQ(stat(box.Host("work/prog.exe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

class SearchTest : public LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    box.MakeDirectory("bin1/d.txt");  // a directory where bin2 has the file
    box.MakeDirectory("bin2/sub");
    box.MakeDirectory("d/sub");
    box.WriteFile("work/a.txt", "work");
    box.WriteFile("bin1/a.txt", "bin1");
    box.WriteFile("bin1/c.txt", "bin1");
    box.WriteFile("bin2/b.txt", "bin2");
    box.WriteFile("bin2/c.txt", "bin2");
    box.WriteFile("bin2/d.txt", "bin2");
    box.WriteFile("bin2/sub/e.txt", "bin2");
    box.WriteFile("bin2/hid.txt", "bin2");
    box.SetDosAttributes("bin2/hid.txt", "0x2");
    box.WriteFile("rootf.txt", "root");
    box.WriteFile("d/sub/x.txt", "d");
    box.WriteFile("d/droot.txt", "d");
    box.StartDos("C=" + box.Root() + ";D=" + box.Host("d"), "work");
    ASSERT_EQ(ChangeDirectory("D:\\SUB"), dosOk);
    ASSERT_EQ(ChangeDirectory("C:"), dosOk);
  }
};

TEST_F(SearchTest, TriesTheNameThenEachElementInOrder) {
  struct Case {
    const char* name;
    const char* list;
    const char* found;
  } cases[] = {
      {"A.TXT", "C:\\BIN1;C:\\BIN2", "A.TXT"},  // the name itself first
      {"a.txt", "", "a.txt"},
      {"B.TXT", "C:\\BIN1;C:\\BIN2", "C:\\BIN2\\B.TXT"},
      {"C.TXT", "C:\\BIN2;C:\\BIN1", "C:\\BIN2\\C.TXT"},
      {"c.txt", "c:\\bin1\\;c:\\bin2", "c:\\bin1\\c.txt"},  // as built, not upper-cased
      {"D.TXT", "C:\\BIN1;C:\\BIN2", "C:\\BIN2\\D.TXT"},    // a directory is passed over
      {"SUB\\E.TXT", "C:\\BIN1;C:\\BIN2", "C:\\BIN2\\SUB\\E.TXT"},
      {"HID.TXT", "C:\\BIN2", "C:\\BIN2\\HID.TXT"},  // hidden files count
      {"ROOTF.TXT", "C:\\BIN1;;C:\\BIN2", "\\ROOTF.TXT"},  // empty element: the drive's root
      {"ROOTF.TXT", ";C:\\BIN2", "\\ROOTF.TXT"},
      {"X.TXT", "C:\\BIN1;D:", "D:X.TXT"},  // D's own current directory
      {"DROOT.TXT", "D:\\", "D:\\DROOT.TXT"},
      {"B.TXT", "C:\\MISSING;Q:\\;C:\\BIN2", "C:\\BIN2\\B.TXT"},
      {"NONE.TXT", "C:\\BIN1;C:\\BIN2", ""},
      {"B.TXT", "", ""},
      {"", "C:\\BIN1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(SearchFileInList(Dos(c.name), Dos<255>(c.list))), c.found) << c.name << " in " << c.list;
  }
}

TEST_F(SearchTest, EmptyElementIsTheRootOfTheCurrentDrive) {
  ASSERT_EQ(ChangeDirectory("D:"), dosOk);
  EXPECT_EQ(Text(SearchFileInList("DROOT.TXT", "C:\\BIN1;;C:\\BIN2")), "\\DROOT.TXT");
  EXPECT_EQ(Text(SearchFileInList("ROOTF.TXT", "C:\\BIN1;;C:\\BIN2")), "");
}

TEST_F(SearchTest, ADoubleByteCharacterEndingInABackslashCodeIsNoSeparator) {
  // 0x95 0x5C is one character; the element still needs its backslash.
  box.MakeDirectory("\x95\\");
  box.WriteFile("\x95\\/f.txt", "sjis");
  EXPECT_EQ(Text(SearchFileInList("F.TXT", "C:\\\x95\\")), "C:\\\x95\\\\F.TXT");
  EXPECT_EQ(FirstLine("C:\\\x95\\\\F.TXT"), "sjis");
}

}  // namespace
}  // namespace zel
