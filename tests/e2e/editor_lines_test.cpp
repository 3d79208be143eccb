// ZEL_REPORT=gnu: the error lines on standard error in the form editors
// read, checked with each editor's own pattern, and the console unchanged.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/editor_patterns.h"
#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

struct EditorEntry {
  std::string file;
  std::string line;
  std::string message;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class EditorLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDirectory("WORK");
    dir_.MakeDirectory("INC");
    dir_.MakeDirectory("BIN");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "BIN/BC.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_masm", "BIN/MASM.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_link", "BIN/LINK.EXE");
  }

  ZelResult Run(std::vector<std::string> arguments, bool editorLines) {
    ZelRun run;
    run.directory = dir_.Host("WORK");
    run.arguments = std::move(arguments);
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Root()}, {"PATH", dir_.Host("BIN")}, {"INCLUDE", "C:\\INC"}};
    if (editorLines) {
      run.environment.push_back({"ZEL_REPORT", "gnu"});
    } else {
      run.unset.push_back("ZEL_REPORT");
    }
    return RunZel(run);
  }

  // Runs without and with the setting: the console and the status must be
  // the same; gives the lines on standard error of the second run.
  std::vector<std::string> EditorLinesOf(const std::vector<std::string>& arguments) {
    ZelResult plain = Run(arguments, false);
    ZelResult withLines = Run(arguments, true);
    EXPECT_EQ(withLines.output, plain.output);
    EXPECT_EQ(withLines.exitStatus, plain.exitStatus);
    EXPECT_EQ(plain.errors, "");
    return SplitLines(withLines.errors);
  }

  // The host path as the drive map gives it.
  std::string Host(const std::string& relative) const { return dir_.Host(relative); }

  TempDosDirectory dir_;
};

// A long message: the stand-in continues it on the next listing line, and
// the report joins the two.
const std::string longMessage =
    "Type mismatch in the argument list of a call that goes on past the end of the line";

TEST_F(EditorLinesTest, ReportLinesAreReadBackByEachEditorsPattern) {
  dir_.WriteFile("WORK/PROG.BAS", "' $INCLUDE: 'DEFS.BI'\r\nPRINT \"x\"\r\nX = 1 ' BC-ERROR: " + longMessage +
                                        "\r\nPRINT (1\r\n");
  dir_.WriteFile("INC/DEFS.BI", "CONST A = 1\r\nCONST B = ' BC-ERROR: Expected: expression\r\n");
  std::vector<std::string> lines = EditorLinesOf({"PROG"});
  std::vector<EditorEntry> expected = {
      {Host("INC/DEFS.BI"), "2", "Expected: expression"},
      {Host("WORK/PROG.BAS"), "3", longMessage},
      {Host("WORK/PROG.BAS"), "4", "Expected: )"},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::smatch vim;
    ASSERT_TRUE(std::regex_match(lines[i], vim, vimPattern));
    EXPECT_EQ(vim[1], expected[i].file);
    EXPECT_EQ(vim[2], expected[i].line);
    EXPECT_EQ(vim[3], " error: " + expected[i].message);
    std::smatch emacs;
    ASSERT_TRUE(std::regex_search(lines[i], emacs, emacsPattern));
    EXPECT_EQ(emacs[1], expected[i].file);
    EXPECT_EQ(emacs[2], expected[i].line);
    EXPECT_FALSE(emacs[8].matched || emacs[9].matched);  // an error, not a warning or a note
    std::smatch vsCode;
    ASSERT_TRUE(std::regex_match(lines[i], vsCode, vsCodePattern));
    EXPECT_EQ(vsCode[1], expected[i].file);
    EXPECT_EQ(vsCode[2], expected[i].line);
    EXPECT_EQ(vsCode[4], "error");
    EXPECT_EQ(vsCode[5], expected[i].message);
    struct stat info;
    EXPECT_EQ(stat(vim[1].str().c_str(), &info), 0);  // the host file itself
  }
}

// vim itself, where it is installed (CI installs it), as README has it:
// :make runs zel, and the quickfix list holds the lines of standard error,
// read with the default 'errorformat'; the console's lines are none of its
// entries.
TEST_F(EditorLinesTest, VimMakeFillsItsQuickfixList) {
  if (system("command -v vim >/dev/null 2>&1") != 0) GTEST_SKIP() << "vim is not installed";
  dir_.WriteFile("WORK/PROG.BAS", "' $INCLUDE: 'DEFS.BI'\r\nPRINT (1\r\n");
  dir_.WriteFile("INC/DEFS.BI", "DECLARE SUB Greet (\r\n");
  dir_.WriteFile("vimrc", "let $ZEL_REPORT = 'gnu' | set makeprg=" ZEL_BINARY "\\ PROG\n"
                          "silent make\n"
                          "call writefile(map(filter(getqflist(), 'v:val.valid'), "
                          "{_, e -> bufname(e.bufnr) . '|' . e.lnum . '|' . e.text}), '../quickfix.txt')\n"
                          "qa!\n");
  std::string command = "cd '" + dir_.Host("WORK") + "' && ZEL_DRIVES='C=" + dir_.Root() + "' PATH='" +
                        dir_.Host("BIN") + ":/usr/bin:/bin' INCLUDE='C:\\INC' vim -es --clean -S ../vimrc " +
                        "</dev/null >/dev/null 2>&1";
  ASSERT_EQ(system(command.c_str()), 0);
  EXPECT_EQ(dir_.ReadFile("quickfix.txt"),
            Host("INC/DEFS.BI") + "|1| error: Expected: )\n" + Host("WORK/PROG.BAS") + "|2| error: Expected: )\n");
}

// The assembler's failure and the driver's own errors that name a file:
// the file, at its line 1, with the message the console shows.
TEST_F(EditorLinesTest, OtherErrorsThatNameAFile) {
  dir_.WriteFile("WORK/UTIL.ASM", "NOP\r\nBAD ; MASM-ERROR: unknown instruction\r\n");
  dir_.WriteFile("WORK/NOTES.TXT", "notes\r\n");
  dir_.WriteFile("WORK/SECRET.BAS", "PRINT 1\r\n");
  chmod(dir_.Host("WORK/SECRET.BAS").c_str(), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string file;
    std::string message;
  } cases[] = {
      {{"UTIL.ASM"}, "WORK/UTIL.ASM", "MASM failed with exit code 7"},
      {{"NOTES.TXT"}, "WORK/NOTES.TXT", "Bad filename : NOTES.TXT"},
      {{"SECRET"}, "WORK/SECRET.BAS", "Can't read : SECRET.BAS"},
      // Not there: the line names where it was looked for first.
      {{"MISSING"}, "WORK/MISSING.BAS", "Can't find : MISSING.BAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> lines = EditorLinesOf(c.arguments);
    std::string file = Host(c.file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], file + ":1: error: " + c.message);
    EXPECT_TRUE(std::regex_match(lines[0], vsCodePattern));
    EXPECT_TRUE(std::regex_search(lines[0], emacsPattern));
  }
}

}  // namespace
}  // namespace e2e
}  // namespace zel
