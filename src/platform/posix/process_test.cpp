// Running children: the memory rule, the tail and its arguments, CMDLINE,
// the completion value, start failures, and the direct DOS calls.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;
using testing::ScopedEnvironment;
using testing::Text;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("work/sub");
    box.MakeDirectory("tools");
    box.InstallTool("recorder", "tools/rec.exe");
    record = box.Host("record.txt");
    setenv("ZEL_RECORD", record.c_str(), 1);
    unsetenv("ZEL_EXIT");
    unsetenv("ZEL_SIGNAL");
    unsetenv("ZEL_SAY");
    box.StartDos("C=" + box.Root(), "work");
    testing::ShrinkMemoryForChild();
  }
  void TearDown() override {
    unsetenv("ZEL_DRIVES");
    unsetenv("ZEL_RECORD");
    unsetenv("ZEL_EXIT");
    unsetenv("ZEL_SIGNAL");
    unsetenv("ZEL_SAY");
  }

  // What the recorder wrote, then forgets it for the next run.
  std::string TakeRecord() {
    std::string text = box.ReadFile("record.txt");
    unlink(record.c_str());
    return text;
  }

  DosSandbox box;
  std::string record;
};

TEST_F(ProcessTest, ChildGetsTheTailSplitIntoArgumentsAndExactlyInCmdline) {
  ScopedEnvironment stale("CMDLINE", "stale");
  ExecuteProgram("C:\\TOOLS\\REC.EXE", Dos<255>(" /c  a\tb,c\x01" "d  "));
  ASSERT_EQ(lastDosError, dosOk);
  EXPECT_EQ(ChildExitCode(), 0);
  EXPECT_EQ(TakeRecord(), "cwd=" + box.Host("work") + "\ncmdline=[ /c  a\tb,c\x01" "d  ]\nargc=4\n"
                          "arg1=[/c]\narg2=[a]\narg3=[b,c]\narg4=[d]\n");
}

TEST_F(ProcessTest, EmptyTailGivesNoArgumentsAndAnEmptyCmdline) {
  ExecuteProgram("\\tools\\rec.exe", "");
  ASSERT_EQ(lastDosError, dosOk);
  EXPECT_EQ(TakeRecord(), "cwd=" + box.Host("work") + "\ncmdline=[]\nargc=0\n");
}

TEST_F(ProcessTest, TailIsCutTo126Bytes) {
  std::string tail = std::string(120, 'a') + " bcdefghij";
  ExecuteProgram("..\\TOOLS\\REC.EXE", Dos<255>(tail));
  ASSERT_EQ(lastDosError, dosOk);
  EXPECT_EQ(TakeRecord(), "cwd=" + box.Host("work") + "\ncmdline=[" + tail.substr(0, 126) + "]\nargc=2\narg1=[" +
                              std::string(120, 'a') + "]\narg2=[bcdef]\n");
}

TEST_F(ProcessTest, ChildStartsInTheCurrentDirectoryWithTheDriversEnvironment) {
  ScopedEnvironment said("ZEL_SAY", "from the environment");
  ASSERT_EQ(ChangeDirectory("C:\\WORK\\SUB"), dosOk);
  ::testing::internal::CaptureStdout();
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "x");
  std::string output = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(lastDosError, dosOk);
  EXPECT_EQ(output, "from the environment\n");
  EXPECT_EQ(TakeRecord().substr(0, 4 + box.Host("work/sub").size() + 1), "cwd=" + box.Host("work/sub") + "\n");
}

TEST_F(ProcessTest, ConsoleLinesStandBeforeTheChildsOutput) {
  ScopedEnvironment said("ZEL_SAY", "child");
  ::testing::internal::CaptureStdout();
  WriteConsole("REC x");
  WriteConsoleLineEnd();
  WriteConsole("unfinished");
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "x");
  WriteConsoleLineEnd();
  std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "REC x\r\nunfinishedchild\n\r\n");
}

TEST_F(ProcessTest, CompletionValueOfAnOrdinaryEndAndOfASignal) {
  struct Case {
    const char* exitCode;
    const char* signal;
    bool ordinary;
    uint8_t low;
  } cases[] = {
      {"0", nullptr, true, 0},      {"1", nullptr, true, 1},   {"7", nullptr, true, 7},
      {"255", nullptr, true, 255},  {"256", nullptr, true, 0}, {nullptr, "9", false, 0},
      {nullptr, "15", false, 0},    {nullptr, "2", false, 0},
  };
  for (const Case& c : cases) {
    ScopedEnvironment exitCode("ZEL_EXIT", c.exitCode);
    ScopedEnvironment signal("ZEL_SIGNAL", c.signal);
    ExecuteProgram("C:\\TOOLS\\REC.EXE", "");
    ASSERT_EQ(lastDosError, dosOk);
    uint16_t value = ChildExitCode();
    if (c.ordinary) {
      EXPECT_EQ(value, c.low) << c.exitCode;
    } else {
      EXPECT_NE(value >> 8, 0) << "signal " << c.signal;
    }
  }
  // The value stays until the next child ends.
  ScopedEnvironment exitCode("ZEL_EXIT", "3");
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "");
  ExecuteProgram("C:\\TOOLS\\NONE.EXE", "");
  EXPECT_EQ(ChildExitCode(), 3);
}

TEST_F(ProcessTest, FilesThatCannotBeStartedLeaveADosError) {
  box.WriteFile("tools/plain.exe", "not a program");
  chmod(box.Host("tools/plain.exe").c_str(), 0644);
  box.WriteFile("tools/junk.exe", std::string("\x7f" "ELF-not-really", 15));
  chmod(box.Host("tools/junk.exe").c_str(), 0755);
  box.InstallTool("recorder", "tools/ro.exe");
  box.MakeReadOnly("tools/ro.exe");  // 0444: not executable, even for root
  box.MakeDirectory("tools/dir.exe");
  struct Case {
    const char* path;
    uint16_t error;  // 0: any non-zero code
  } cases[] = {
      {"", dosFileNotFound},
      {"C:\\TOOLS\\NONE.EXE", dosFileNotFound},
      {"C:\\NODIR\\REC.EXE", dosPathNotFound},
      {"C:\\TOOLS\\DIR.EXE", dosAccessDenied},
      {"C:\\TOOLS\\PLAIN.EXE", dosAccessDenied},
      {"C:\\TOOLS\\RO.EXE", dosAccessDenied},
      {"C:\\TOOLS\\JUNK.EXE", 0},
      {"C:\\TOOLS\\*.EXE", 0},
      {"Q:\\REC.EXE", 0},
  };
  for (const Case& c : cases) {
    lastDosError = 0;
    ExecuteProgram(Dos(c.path), "a");
    if (c.error != 0) {
      EXPECT_EQ(lastDosError, c.error) << c.path;
    } else {
      EXPECT_NE(lastDosError, dosOk) << c.path;
    }
  }
  EXPECT_EQ(box.ReadFile("record.txt"), "<missing>");
  // A good start clears the error again.
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "");
  EXPECT_EQ(lastDosError, dosOk);
}

TEST_F(ProcessTest, NoChildIsLoadedUnlessTheMemoryBlockWasShrunk) {
  testing::RestoreMemory();
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "");
  EXPECT_EQ(lastDosError, dosNotEnoughMemory);
  EXPECT_EQ(box.ReadFile("record.txt"), "<missing>");
  box.StartDos("C=" + box.Root(), "work");  // a new run owns all memory again
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "");
  EXPECT_EQ(lastDosError, dosNotEnoughMemory);
  testing::ShrinkMemoryForChild();
  SwapInterruptVectors();
  ExecuteProgram("C:\\TOOLS\\REC.EXE", "");
  SwapInterruptVectors();
  EXPECT_EQ(lastDosError, dosOk);
}

TEST_F(ProcessTest, DirectDosCalls) {
  DosRegisters r{};
  r.ax = 0x3700;
  r.dx = 0x1200;
  r.flags = carryFlag;
  CallDos(r);
  EXPECT_EQ(r.flags & carryFlag, 0);
  EXPECT_EQ(r.Dl(), '/');
  EXPECT_EQ(r.Al(), 0);

  DosRegisters wrongBlock{};
  wrongBlock.ax = 0x4A00;
  wrongBlock.es = static_cast<uint16_t>(ProgramSegmentPrefix() + 1);
  wrongBlock.bx = 0x100;
  CallDos(wrongBlock);
  EXPECT_NE(wrongBlock.flags & carryFlag, 0);

  DosRegisters tooBig{};
  tooBig.ax = 0x4A00;
  tooBig.es = ProgramSegmentPrefix();
  tooBig.bx = 0xFFFF;
  CallDos(tooBig);
  EXPECT_NE(tooBig.flags & carryFlag, 0);
  EXPECT_EQ(tooBig.ax, dosNotEnoughMemory);
  EXPECT_EQ(tooBig.bx, BlockEndAtStart() - ProgramSegmentPrefix());  // the largest there is

  DosRegisters unknown{};
  unknown.ax = 0x9900;
  CallDos(unknown);
  EXPECT_NE(unknown.flags & carryFlag, 0);

  EXPECT_LT(ProgramSegmentPrefix(), HeapTop().segment);
  EXPECT_LT(HeapTop().segment, BlockEndAtStart());
}

// The driver's own path and command line, seen from a copy of this test
// program that runs as a child under an 8.3 name (see ProgramProbe below).
TEST_F(ProcessTest, ProgramFilePathAndArgumentsOfARealProcess) {
  std::string self;
  {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(n, 0);
    self.assign(buffer, static_cast<size_t>(n));
  }
  std::string copy = "cp '" + self + "' '" + box.Host("tools/probe.exe") + "'";
  ASSERT_EQ(system(copy.c_str()), 0);
  ScopedEnvironment probe("ZEL_PROBE", box.Host("probe.txt").c_str());
  ExecuteProgram("C:\\TOOLS\\PROBE.EXE", "--gtest_filter=ProgramProbe.* a\tb  /RUN");
  ASSERT_EQ(lastDosError, dosOk);
  EXPECT_EQ(ChildExitCode(), 0);
  EXPECT_EQ(box.ReadFile("probe.txt"),
            "path=C:\\TOOLS\\PROBE.EXE\ncwd=C:\\WORK\nitems=4\n[--gtest_filter=ProgramProbe.*]\n[a]\n[b]\n[/RUN]\n");
}

// Runs only inside the child above: records what the DOS view shows.
TEST(ProgramProbe, RecordsTheDosView) {
  const char* out = getenv("ZEL_PROBE");
  if (out == nullptr) {
    GTEST_SKIP() << "the child side of ProcessTest.ProgramFilePathAndArgumentsOfARealProcess, which runs it "
                    "in a copy of this program with ZEL_PROBE naming the file to record to; alone it has "
                    "nothing to record";
  }
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::stringstream bytes;
  bytes << cmdline.rdbuf();
  std::vector<std::string> items;
  std::string all = bytes.str();
  for (size_t i = 0; i < all.size();) {
    size_t end = all.find('\0', i);
    if (end == std::string::npos) end = all.size();
    items.push_back(all.substr(i, end - i));
    i = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& item : items) argv.push_back(&item[0]);
  argv.push_back(nullptr);
  std::string error;
  ASSERT_TRUE(host::StartHost(static_cast<int>(items.size()), argv.data(), error)) << error;
  std::ofstream record(out, std::ios::binary);
  record << "path=" << Text(ProgramFilePath()) << "\ncwd=" << Text(CurrentDirectory()) << "\nitems=" << ArgumentCount()
         << "\n";
  for (uint16_t i = 1; i <= ArgumentCount(); ++i) record << "[" << Text(ArgumentAt(i)) << "]\n";
}

}  // namespace
}  // namespace zel
