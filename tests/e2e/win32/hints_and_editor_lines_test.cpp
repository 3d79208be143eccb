// The hints and the editors' lines of the Windows host: a long name under
// its short form, the slash taken for an option, where a program was
// looked for, and ZEL_REPORT=gnu lines naming the files by their long
// Windows paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "e2e/editor_patterns.h"
#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

const int driverError = 16;

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class WindowsHintsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.MakeDirectory("WORK/SRC"); }

  ZelResult Run(const std::vector<std::string>& arguments, const std::string& report = "") {
    ZelRun run;
    run.directory = dir_.Host("WORK");
    run.arguments = arguments;
    run.environment = {{"PATH", ""}, {"COMSPEC", ""}, {"ZEL_REPORT", report}};
    return RunZel(run);
  }

  TempDosDirectory dir_;
};

TEST_F(WindowsHintsTest, LongNameIsNamedWithItsShortForm) {
  dir_.WriteFile("WORK/mylongprogram.bas", "PRINT 1\r\n");
  char shortPath[MAX_PATH];
  DWORD n = GetShortPathNameA(Backslashed(dir_.Host("WORK/mylongprogram.bas")).c_str(), shortPath, sizeof shortPath);
  ASSERT_GT(n, 0u);
  std::string shortName = std::string(shortPath, n);
  shortName = shortName.substr(shortName.find_last_of('\\') + 1);
  ZelResult result = Run({"mylongprogram"});
  EXPECT_EQ(result.output, "\r\nCan't find : MYLONGPROGRAM.BAS\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  std::string tail = "\\mylongprogram.bas is seen by DOS programs under its short name " + shortName +
                     ": write that, or give the file an 8.3 name\r\n";
  ASSERT_GT(result.errors.size(), tail.size()) << result.errors;
  EXPECT_EQ(result.errors.compare(0, 5, "zel: "), 0) << result.errors;
  EXPECT_EQ(result.errors.substr(result.errors.size() - tail.size()), tail) << result.errors;
}

TEST_F(WindowsHintsTest, SlashAndProgramSearch) {
  dir_.WriteFile("WORK/SRC/APP.BAS", "PRINT 2\r\n");
  ZelResult slash = Run({"src/app"});
  EXPECT_EQ(slash.output, "\r\nCan't find : SRC.BAS\r\n");
  EXPECT_EQ(slash.errors,
            "zel: \"/\" starts an option and \"\\\" separates directories: SRC/APP was read as SRC and the option "
            "/APP; to name a file in a directory, write SRC\\APP\r\n");
  ZelResult tool = Run({"SRC\\APP"});
  EXPECT_EQ(tool.output, "BC APP,,APP,\r\n\r\n\r\nCan't Execute : BC\r\n");
  EXPECT_EQ(tool.exitStatus, driverError);
  std::string start = "zel: BC was looked for as BC.COM, BC.EXE and BC.BAT in ";
  std::string end = "\\SRC, and PATH is empty\r\n";
  EXPECT_EQ(tool.errors.compare(0, start.size(), start), 0) << tool.errors;
  ASSERT_GT(tool.errors.size(), end.size());
  EXPECT_EQ(tool.errors.substr(tool.errors.size() - end.size()), end) << tool.errors;
}

// The file stands in a folder with a long name, which the driver knows by
// its short form only; the line names it as Windows shows it.
TEST_F(WindowsHintsTest, EditorLinesNameTheLongPath) {
  dir_.MakeDirectory("WORK/LongFolderName");
  dir_.WriteFile("WORK/LongFolderName/PROG.TXT", "text\r\n");
  char shortPath[MAX_PATH];
  DWORD n = GetShortPathNameA(Backslashed(dir_.Host("WORK/LongFolderName")).c_str(), shortPath, sizeof shortPath);
  ASSERT_GT(n, 0u);
  std::string shortFolder = std::string(shortPath, n);
  shortFolder = shortFolder.substr(shortFolder.find_last_of('\\') + 1);
  ZelResult result = Run({shortFolder + "\\PROG.TXT"}, "gnu");
  EXPECT_EQ(result.output, "\r\nBad filename : PROG.TXT\r\n");
  std::string line = result.errors;
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  line = line.substr(0, line.size() - 2);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(line, match, vsCodePattern)) << line;
  std::string drive = ToolDirectory(dir_.Host("WORK"));
  if (drive.back() != '\\') drive += '\\';
  EXPECT_EQ(match[1], drive + "LongFolderName\\PROG.TXT");
  EXPECT_EQ(match[2], "1");
  EXPECT_EQ(match[5], "Bad filename : PROG.TXT");
  std::smatch emacs;
  ASSERT_TRUE(std::regex_search(line, emacs, emacsPattern)) << line;
  EXPECT_EQ(emacs[1], match[1]);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
