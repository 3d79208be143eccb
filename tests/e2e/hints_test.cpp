// The hints on standard error of the POSIX host: one line that says why a
// file or a program was not found, beside the DOS-form message, which
// stays as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

const int driverError = 16;

class HintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDirectory("WORK/SRC");
    dir_.MakeDirectory("LIBS");
    dir_.MakeDirectory("BIN");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "BIN/BC.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_link", "BIN/LINK.EXE");
  }

  ZelResult Run(const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    ZelRun run;
    run.directory = dir_.Host("WORK");
    run.arguments = arguments;
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Root()}, {"PATH", dir_.Host("BIN")}, {"LIB", "C:\\LIBS"},
                       {"COMSPEC", ""}};
    for (const auto& setting : environment) {
      for (auto& existing : run.environment) {
        if (existing.first == setting.first) existing.second = setting.second;
      }
    }
    run.unset.push_back("ZEL_REPORT");
    return RunZel(run);
  }

  TempDosDirectory dir_;
};

TEST_F(HintsTest, FileNotFound) {
  dir_.WriteFile("WORK/mylongprogram.bas", "PRINT 1\r\n");
  dir_.WriteFile("WORK/SRC/app.bas", "PRINT 2\r\n");
  dir_.WriteFile("WORK/PROG.BAS", "PRINT 3\r\n");
  dir_.WriteFile("LIBS/graphics.library", "");
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    std::string hint;  // "" for none
  } cases[] = {
      {{"mylongprogram"}, "\r\nCan't find : MYLONGPROGRAM.BAS\r\n",
       "zel: " + dir_.Host("WORK/mylongprogram.bas") +
           " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it (to "
           "MYLONGPR.BAS, say)\n"},
      // The name as DOS shortens it means the same file.
      {{"MYLONGPR"}, "\r\nCan't find : MYLONGPR.BAS\r\n",
       "zel: " + dir_.Host("WORK/mylongprogram.bas") +
           " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it (to "
           "MYLONGPR.BAS, say)\n"},
      // Libraries are looked for along LIB, and the hint looks there too.
      {{"PROG", "graphics.library"}, "\r\nCan't find : GRAPHICS.LIBRARY\r\n",
       "zel: " + dir_.Host("LIBS/graphics.library") +
           " is not in the DOS view: DOS names have at most 8 characters, a dot and 3 more; rename it (to "
           "GRAPHICS.LIB, say)\n"},
      {{"src/app"}, "\r\nCan't find : SRC.BAS\r\n",
       "zel: \"/\" starts an option and \"\\\" separates directories: SRC/APP was read as SRC and the option "
       "/APP; to name a file in a directory, write 'SRC\\APP'\n"},
      {{"NOTHERE"}, "\r\nCan't find : NOTHERE.BAS\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ZelResult result = Run(c.arguments);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.errors, c.hint);
  }
  // Written with a backslash, the file is found.
  EXPECT_EQ(Run({"SRC\\APP", "/C"}).exitStatus, 0);
}

TEST_F(HintsTest, CannotExecute) {
  dir_.WriteFile("WORK/PROG.BAS", "PRINT 1\r\n");
  dir_.MakeDirectory("OTHER");
  dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "OTHER/BC.EXE");
  dir_.MakeDirectory("NOEXEC");
  dir_.WriteFile("NOEXEC/BC.EXE", "not a program");
  chmod(dir_.Host("NOEXEC/BC.EXE").c_str(), 0644);
  dir_.MakeDirectory("BATCH");
  dir_.WriteFile("BATCH/BC.BAT", "@echo off\r\n");
  std::string echo = "BC PROG,,PROG,\r\n\r\n\r\nCan't Execute : BC\r\n";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string hint;
  } cases[] = {
      // The tools' directory lies on no drive: C: is only the project.
      {"PATH outside the drives",
       {{"ZEL_DRIVES", "C=" + dir_.Host("WORK")}, {"PATH", dir_.Host("OTHER") + ":" + dir_.Host("BIN")}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\, and PATH is empty; the host PATH "
       "directories " + dir_.Host("OTHER") + " " + dir_.Host("BIN") +
           " lie outside the mapped drives; COMSPEC names no command interpreter to pass it to\n"},
      {"a directory DOS cannot name",
       {{"PATH", dir_.Host("BIN") + "/long_directory:" + dir_.Host("BATCH") + "/x"}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\WORK, then along PATH (C:\\BATCH\\X); the host "
       "PATH directories " + dir_.Host("BIN") + "/long_directory" +
           " have names DOS cannot hold; COMSPEC names no command interpreter to pass it to\n"},
      {"a PATH of only colons", {{"PATH", ":::"}},
       "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in C:\\WORK, and PATH is empty; COMSPEC names no "
       "command interpreter to pass it to\n"},
      {"not executable", {{"PATH", dir_.Host("NOEXEC")}},
       "zel: C:\\NOEXEC\\BC.EXE (" + dir_.Host("NOEXEC/BC.EXE") +
           ") could not be started: the host does not let it run (is it executable?)\n"},
      {"a batch file without COMSPEC", {{"PATH", dir_.Host("BATCH")}},
       "zel: C:\\BATCH\\BC.BAT is a batch file, and COMSPEC names no command interpreter to run it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelResult result = Run({"PROG"}, c.environment);
    EXPECT_EQ(result.output, echo);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.errors, c.hint);
  }
  // The built program is looked for only where its name points.
  ZelResult run = Run({"PROG", "/C", "/RUN"});
  EXPECT_EQ(run.exitStatus, driverError);
  EXPECT_EQ(run.output.substr(run.output.rfind("\r\n\r\n")), "\r\n\r\nCan't Execute : C:\\WORK\\PROG\r\n");
  EXPECT_EQ(run.errors,
            "zel: C:\\WORK\\PROG was looked for as PROG.COM, PROG.EXE and PROG.BAT in C:\\WORK\\; COMSPEC names no "
            "command interpreter to pass it to\n");
}

}  // namespace
}  // namespace e2e
}  // namespace zel
