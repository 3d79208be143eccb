// Children started with CreateProcessA: the command line is the quoted
// path, a blank and the tail, CMDLINE holds the tail exactly, and the exit
// code becomes the DOS completion value; a code past 255 (what a crash
// leaves) is an abnormal end.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "platform/dos_services.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::ScopedEnvironment;

std::string ShortForm(const std::string& path) {
  char shortPath[MAX_PATH];
  DWORD n = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  return n > 0 && n < sizeof shortPath ? std::string(shortPath, n) : path;
}

class Win32ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("work");
    box.MakeDirectory("Long Tools Dir");
    box.InstallTool("recorder", "Long Tools Dir/rec.exe");
    box.StartDos("C=" + box.Root(), "work");
    recorder = ShortForm("C:\\Long Tools Dir\\rec.exe");
    for (char& c : recorder) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    testing::ShrinkMemoryForChild();
  }
  void TearDown() override { testing::RestoreMemory(); }

  // The recorder's record of one run, then forgets it.
  std::string Run(const std::string& tail) {
    lastDosError = 0xFFFF;
    ExecuteProgram(Dos(recorder), Dos<255>(tail));
    EXPECT_EQ(lastDosError, dosOk) << tail;
    std::string text = box.ReadFile("record.txt");
    DeleteFileA(box.Host("record.txt").c_str());
    return text;
  }
  testing::DosSandbox box;
  std::string recorder;  // as DOS names it: upper case, its directory short
  ScopedEnvironment record_{"ZEL_RECORD", nullptr};
  ScopedEnvironment exit_{"ZEL_EXIT", nullptr};
  ScopedEnvironment cmdline_{"CMDLINE", nullptr};
};

TEST_F(Win32ProcessTest, TheTailIsTheCommandLineAfterThePathAndCmdlineHoldsItExactly) {
  SetEnvironmentVariableA("ZEL_RECORD", box.Host("record.txt").c_str());
  SetEnvironmentVariableA("CMDLINE", "left over from the driver's parent");
  const struct {
    const char* tail;
    const char* recorded;  // CMDLINE and the arguments the C runtime splits off
  } cases[] = {
      {"", "cmdline=[]\nargc=0\n"},
      {"@ZEL.$$$", "cmdline=[@ZEL.$$$]\nargc=1\narg1=[@ZEL.$$$]\n"},
      {"PROG,,PROG,/O ", "cmdline=[PROG,,PROG,/O ]\nargc=1\narg1=[PROG,,PROG,/O]\n"},
      {"  A  B", "cmdline=[  A  B]\nargc=2\narg1=[A]\narg2=[B]\n"},
      {"/C \"X Y\" Z", "cmdline=[/C \"X Y\" Z]\nargc=3\narg1=[/C]\narg2=[X Y]\narg3=[Z]\n"},
  };
  for (const auto& c : cases) {
    std::string record = Run(c.tail);
    std::string line = "line=[\"" + recorder + "\"" + (c.tail[0] != 0 ? " " : "") + c.tail + "]\n";
    EXPECT_EQ(record.substr(record.find('\n') + 1), line + c.recorded) << c.tail;  // after cwd=
    EXPECT_EQ(ChildExitCode(), 0);
  }
}

TEST_F(Win32ProcessTest, ExitCodesBecomeCompletionValues) {
  const struct {
    const char* exitCode;
    uint16_t completion;  // low byte: the code; high byte: how it ended
  } cases[] = {
      {"0", 0x0000},          {"3", 0x0003},          {"255", 0x00FF},
      {"256", 0x0200},        // no DOS exit code: an abnormal end
      {"0xC0000005", 0x0200},  // an access violation
      {"0xC000013A", 0x0100},  // ended by Ctrl-C
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableA("ZEL_EXIT", c.exitCode);
    Run("");
    EXPECT_EQ(ChildExitCode(), c.completion) << c.exitCode;
  }
}

}  // namespace
}  // namespace zel
