#include "launch/process_launch.h"

#include <gtest/gtest.h>

#include <string>

#include "launch/program_search.h"
#include "platform/dos_services.h"
#include "support/dos_sandbox.h"

namespace zel {
namespace {

using testing::DosSandbox;
using testing::ScopedEnvironment;

LineText Line(const std::string& bytes) {
  LineText text;
  text.AppendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return text;
}

// The recorder is installed as the tools and as the interpreter; each run
// appends what it was given to one record file.
class ProcessLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundKind = kindNotFound;
    lastDosError = dosOk;
    sandbox_.MakeDirectory("SHELL");
    sandbox_.InstallTool("recorder", "SHELL/CMD.EXE");
  }

  // Runs and gives the tail the child saw, or "<no child>".
  std::string Run(const char* name, const std::string& arguments) {
    RunProgram(name, Line(arguments));
    return RecordedTail();
  }

  std::string RecordedTail() const {
    std::string record = sandbox_.ReadFile("RUN.LOG");
    size_t start = record.rfind("cmdline=[");
    if (start == std::string::npos) return "<no child>";
    start += 9;
    return record.substr(start, record.find("]\nargc=", start) - start);
  }
  int RunCount() const {
    std::string record = sandbox_.ReadFile("RUN.LOG");
    int count = 0;
    for (size_t at = record.find("cmdline="); at != std::string::npos; at = record.find("cmdline=", at + 1)) {
      ++count;
    }
    return count;
  }

  DosSandbox sandbox_;
  ScopedEnvironment path_{"PATH", nullptr};
  ScopedEnvironment comspec_{"COMSPEC", "C:\\SHELL\\CMD.EXE"};
  ScopedEnvironment record_{"ZEL_RECORD", sandbox_.Host("RUN.LOG").c_str()};
  ScopedEnvironment exit_{"ZEL_EXIT", nullptr};
  ScopedEnvironment signal_{"ZEL_SIGNAL", nullptr};
};

TEST_F(ProcessLaunchTest, ExeRunsDirectlyWithTheTailExactlyAsGiven) {
  sandbox_.InstallTool("recorder", "BC.EXE");
  sandbox_.StartDos();
  EXPECT_EQ(Run("BC", "PROG,,PROG,/O "), "PROG,,PROG,/O ");
  EXPECT_EQ(lastDosError, dosOk);
  EXPECT_EQ(ChildExitCode(), 0);
  EXPECT_EQ(RunCount(), 1);  // the interpreter did not run as well
}

TEST_F(ProcessLaunchTest, ComBesideExeIsTheOneRun) {
  sandbox_.InstallTool("recorder", "BC.COM");
  sandbox_.WriteFile("BC.EXE", "not a program");
  sandbox_.StartDos();
  EXPECT_EQ(Run("BC", "A B"), "A B");
  EXPECT_EQ(lastDosError, dosOk);
}

TEST_F(ProcessLaunchTest, ProgramFromTheSecondPathDirectoryWithItsExitCode) {
  sandbox_.MakeDirectory("TOOLS");
  sandbox_.MakeDirectory("BIN");
  sandbox_.InstallTool("recorder", "BIN/LINK.EXE");
  sandbox_.StartDos();
  setenv("PATH", "C:\\TOOLS;C:\\BIN", 1);
  setenv("ZEL_EXIT", "3", 1);
  EXPECT_EQ(Run("LINK", "@ZEL.$$$"), "@ZEL.$$$");
  EXPECT_EQ(lastDosError, dosOk);
  EXPECT_EQ(ChildExitCode(), 3);
  EXPECT_EQ(RunCount(), 1);
}

TEST_F(ProcessLaunchTest, BatchFileRunsThroughTheInterpreterUnderTheCallersName) {
  sandbox_.MakeDirectory("BIN");
  sandbox_.WriteFile("MAKEALL.BAT", "@echo off\r\n");
  sandbox_.WriteFile("BIN/BUILD.BAT", "@echo off\r\n");
  sandbox_.StartDos();
  setenv("PATH", "C:\\BIN", 1);
  EXPECT_EQ(Run("MAKEALL", "A B"), "/C MAKEALL A B");
  EXPECT_EQ(lastDosError, dosOk);
  // Found on PATH, the interpreter still gets the bare name.
  EXPECT_EQ(Run("BUILD", ""), "/C BUILD ");
  setenv("ZEL_EXIT", "7", 1);
  EXPECT_EQ(Run("MAKEALL", ""), "/C MAKEALL ");
  EXPECT_EQ(ChildExitCode(), 7);
  EXPECT_EQ(RunCount(), 3);
}

TEST_F(ProcessLaunchTest, NameFoundNowhereGoesToTheInterpreter) {
  sandbox_.StartDos();
  EXPECT_EQ(Run("NOSUCH", "X Y"), "/C NOSUCH X Y");
  EXPECT_EQ(lastDosError, dosOk);
  EXPECT_EQ(Run("C:\\WORK\\PROG", ""), "/C C:\\WORK\\PROG ");
}

TEST_F(ProcessLaunchTest, ShellCommandKeepsItsLeadingBlanks) {
  sandbox_.StartDos();
  RunThroughShell(Line("  DIR /W"));
  EXPECT_EQ(RecordedTail(), "/C   DIR /W");
  EXPECT_EQ(lastDosError, dosOk);
}

TEST_F(ProcessLaunchTest, CommandOfBlanksOnlyStartsTheInterpreterWithAnEmptyTail) {
  sandbox_.StartDos();
  RunThroughShell(Line(" \t  "));
  EXPECT_EQ(lastDosError, dosOk);
  EXPECT_EQ(RunCount(), 1);
  EXPECT_EQ(RecordedTail(), "");
  RunThroughShell(Line(""));
  EXPECT_EQ(RunCount(), 2);
  EXPECT_EQ(RecordedTail(), "");
}

TEST_F(ProcessLaunchTest, TailLongerThan126BytesIsCut) {
  sandbox_.InstallTool("recorder", "BC.EXE");
  sandbox_.StartDos();
  std::string arguments;
  for (int i = 0; i < 20; ++i) arguments += "ARG" + std::to_string(i) + "XXXXXX ";
  ASSERT_GT(arguments.size(), 126u);
  EXPECT_EQ(Run("BC", arguments), arguments.substr(0, 126));
  EXPECT_EQ(Run("NOSUCH", arguments), ("/C NOSUCH " + arguments).substr(0, 126));
}

TEST_F(ProcessLaunchTest, WithoutComspecTheInterpreterCannotStart) {
  sandbox_.WriteFile("MAKEALL.BAT", "@echo off\r\n");
  sandbox_.StartDos();
  unsetenv("COMSPEC");
  RunProgram("MAKEALL", "");
  EXPECT_NE(lastDosError, dosOk);
  lastDosError = dosOk;
  RunProgram("NOSUCH", "A");
  EXPECT_NE(lastDosError, dosOk);
  EXPECT_EQ(RunCount(), 0);
}

TEST_F(ProcessLaunchTest, MissingProgramFileOfComspecFails) {
  sandbox_.StartDos();
  setenv("COMSPEC", "C:\\NONE\\CMD.EXE", 1);
  RunThroughShell(Line("DIR"));
  EXPECT_NE(lastDosError, dosOk);
}

// A child loads only while the driver's block is shrunk; afterwards the
// block has grown again, on both roads.
TEST_F(ProcessLaunchTest, MemoryIsShrunkAroundTheChildAndRestoredAfterwards) {
  sandbox_.InstallTool("recorder", "BC.EXE");
  sandbox_.StartDos();
  const DosName direct = "BC.EXE";
  ExecuteProgram(direct, "");
  EXPECT_EQ(lastDosError, dosNotEnoughMemory);

  ShrinkMemory();
  ExecuteProgram(direct, "ONE");
  EXPECT_EQ(lastDosError, dosOk);
  RestoreMemory();
  ExecuteProgram(direct, "");
  EXPECT_EQ(lastDosError, dosNotEnoughMemory);

  RunProgram("BC", "TWO");
  EXPECT_EQ(lastDosError, dosOk);
  ExecuteProgram(direct, "");
  EXPECT_EQ(lastDosError, dosNotEnoughMemory);

  RunProgram("NOSUCH", "");
  EXPECT_EQ(lastDosError, dosOk);
  ExecuteProgram(direct, "");
  EXPECT_EQ(lastDosError, dosNotEnoughMemory);
  EXPECT_EQ(RunCount(), 3);
}

}  // namespace
}  // namespace zel
