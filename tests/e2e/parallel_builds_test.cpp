// Builds with tools beside one another read exactly as builds one tool at
// a time: each project of the table is built twice from the same files,
// with ZEL_JOBS=1 and with ZEL_JOBS=8, and the two runs must agree on
// both output streams byte for byte, on the exit status and on every file
// left behind. Tools of the first sources take their time (STANDIN_SLOW),
// so that later ones end first.
//
// The one difference allowed: when a tool fails, tools of later sources
// may have ended well before the failure was known, and the objects they
// made stay. Each such object must be the very one that a good build
// makes, which the project's mended files give.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/files_left.h"
#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

struct File {
  std::string path;  // below the root: C/WORK/MAIN.BAS
  std::string bytes;
  long long time = 0;  // host seconds, 0: as written
};
using Files = std::vector<File>;
using Environment = std::vector<std::pair<std::string, std::string>>;

struct Project {
  const char* name;
  Files files;
  std::vector<std::string> arguments;
  Environment environment;
  // For a build that fails: the files that make it good.
  Files mended;
  const char* missingTool = nullptr;  // left out of C:\BIN (not when mended)
};

std::string Text(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string Module(const std::string& name, const std::string& leading = "") {
  return Text({"' " + name + ".BAS" + leading, "PRINT \"" + name + "\""});
}

// Every file below `relative`, by its path.
void ReadTree(const TempDosDirectory& dir, const std::string& relative, Tree& tree) {
  DIR* d = opendir(dir.Host(relative).c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  for (const std::string& name : names) {
    std::string path = relative + "/" + name;
    struct stat info;
    if (stat(dir.Host(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      ReadTree(dir, path, tree);
    } else {
      tree[path] = dir.ReadFile(path);
    }
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct Outcome {
  ZelResult result;
  Tree tree;  // everything in the project's directories
};

Outcome Build(const Project& project, const char* jobs, bool mended) {
  TempDosDirectory dir;
  dir.MakeDirectory("C/WORK");
  dir.MakeDirectory("C/LIB");
  dir.MakeDirectory("C/BIN");
  const char* tools[][2] = {{"standin_bc", "BC.EXE"}, {"standin_masm", "MASM.EXE"}, {"standin_link", "LINK.EXE"}};
  for (const auto& tool : tools) {
    if (!mended && project.missingTool != nullptr && std::string(project.missingTool) == tool[1]) continue;
    dir.CopyIn(std::string(ZEL_TOOLS_DIR) + "/" + tool[0], std::string("C/BIN/") + tool[1]);
  }
  Files files = project.files;
  if (mended) files.insert(files.end(), project.mended.begin(), project.mended.end());
  for (const File& file : files) {
    dir.WriteFile(file.path, file.bytes);
    if (file.time != 0) {
      EXPECT_TRUE(dir.SetModificationTime(file.path, file.time)) << file.path;
    }
  }
  ZelRun run;
  run.directory = dir.Host("C/WORK");
  run.arguments = project.arguments;
  run.environment = {{"ZEL_DRIVES", "C=" + dir.Host("C") + ";Z=/"},
                     {"PATH", dir.Host("C/BIN") + ":/usr/bin:/bin"},
                     {"LIB", ""},
                     {"INCLUDE", ""},
                     {"COMSPEC", ""},
                     {"ZEL_JOBS", jobs},
                     {"STANDIN_SLOW_MS", "150"}};
  for (const auto& variable : project.environment) run.environment.push_back(variable);
  Outcome outcome{RunZel(run), {}};
  // C:\WORK and C:\LIB (not C:\BIN, nor the C:\WINDOWS that Wine makes).
  ReadTree(dir, "C/WORK", outcome.tree);
  ReadTree(dir, "C/LIB", outcome.tree);
  // Editors' lines name host paths, which differ from run to run.
  outcome.result.errors = Replaced(outcome.result.errors, dir.Root(), "<root>");
  outcome.result.errors = Replaced(outcome.result.errors, ToolDirectory(dir.Host("C")), "<C>");
  return outcome;
}

const long long oldSource = 1700000000;
const long long newerInclude = 1700000200;
const long long newestObject = 1700000300;
const long long olderObject = 1700000100;

const Environment gnu = {{"ZEL_REPORT", "gnu"}};

Environment With(Environment environment, const std::string& name, const std::string& value) {
  environment.push_back({name, value});
  return environment;
}

const Project projects[] = {
    {"all good: sources, assembler sources, an object, another directory, a map",
     {{"C/WORK/ZEL.CFG", "/O\r\n"},
      {"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 B02.BAS U1.ASM ..\\LIB\\L1")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/B02.BAS", Module("B02", " $OPTION /E")},
      {"C/WORK/U1.ASM", "; U1\r\n"},
      {"C/LIB/L1.BAS", Module("L1", " $USES L2.ASM")},
      {"C/LIB/L2.ASM", "; L2\r\n"},
      {"C/WORK/X.OBJ", "ZELOBJ X\n"}},
     {"MAIN", "X.OBJ", "/LINK", "/MAP"},
     {{"STANDIN_SLOW", "MAIN B01"}},
     {}},
    {"a BC failure in the middle: its report, $BC_ERROR$ and status",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 B02 B03 B04 B05 B06")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/B02.BAS", Module("B02")},
      {"C/WORK/B03.BAS", Text({"' B03.BAS", "PRINT (1", "' BC-ERROR: Syntax error"})},
      {"C/WORK/B04.BAS", Module("B04")},
      {"C/WORK/B05.BAS", Module("B05")},
      {"C/WORK/B06.BAS", Module("B06")}},
     {"MAIN", "/O"},
     With(gnu, "STANDIN_SLOW", "MAIN B01 B04"),
     {{"C/WORK/B03.BAS", Module("B03")}}},
    {"a MASM failure between compiles",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES A1.ASM B01 A2.ASM B02")},
      {"C/WORK/A1.ASM", "; A1\r\n"},
      {"C/WORK/A2.ASM", "; A2\r\nMASM-ERROR: bad operand\r\n"},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/B02.BAS", Module("B02")}},
     {"MAIN"},
     With(gnu, "STANDIN_SLOW", "MAIN A1"),
     {{"C/WORK/A2.ASM", "; A2\r\n"}}},
    {"a tool found nowhere",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 U1.ASM B02")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/U1.ASM", "; U1\r\n"},
      {"C/WORK/B02.BAS", Module("B02")}},
     {"MAIN"},
     With(gnu, "STANDIN_SLOW", "MAIN"),
     {},
     "MASM.EXE"},
    {"includes: up to date, out of date through an include, and new",
     {{"C/WORK/MAIN.BAS", Text({"' $USES B01 B02", "' $INCLUDE: 'DEFS.BI'", "PRINT \"MAIN\""}), oldSource},
      {"C/WORK/B01.BAS", Text({"' $INCLUDE: 'SUB.BI'", "PRINT \"B01\""}), oldSource},
      {"C/WORK/B02.BAS", Text({"' $INCLUDE: 'DEFS.BI'", "PRINT \"B02\""}), oldSource},
      {"C/WORK/DEFS.BI", "CONST A = 1\r\n", newerInclude},
      {"C/WORK/SUB.BI", "' $INCLUDE: 'DEFS.BI'\r\nCONST B = 2\r\n", oldSource},
      {"C/WORK/MAIN.OBJ", "ZELOBJ MAIN.BAS\nP MAIN\n", newestObject},
      {"C/WORK/B01.OBJ", "ZELOBJ B01.BAS\nP B01\n", olderObject}},
     {"MAIN"},
     {{"STANDIN_SLOW", "B01"}},
     {}},
    {"metacommands adding sources, options and a library as they are built",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01")},
      {"C/WORK/B01.BAS", Module("B01", " $USES ..\\LIB\\L1.BAS $OPTION /E")},
      {"C/LIB/L1.BAS", Module("L1", " $USES L2.BAS Q.LIB /LINK /NOE")},
      {"C/LIB/L2.BAS", Module("L2", " $USES U1.ASM")},
      {"C/LIB/U1.ASM", "; U1\r\n"},
      {"C/LIB/Q.LIB", ""}},
     {"MAIN", "/O"},
     {{"STANDIN_SLOW", "MAIN B01"}},
     {}},
    {"a metacommand's /A: the listings stay, no link",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 B02 B03")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/B02.BAS", Module("B02", " $OPTION /A")},
      {"C/WORK/B03.BAS", Module("B03")}},
     {"MAIN"},
     {{"STANDIN_SLOW", "MAIN B01"}},
     {}},
    {"/T report files: the report goes where /T said when the compile started",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 B02 B03 B04")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/B02.BAS", Text({"' B02.BAS", "PRINT (2"})},
      {"C/WORK/B03.BAS", Module("B03", " $OPTION /TOTHER.LOG")},
      {"C/WORK/B04.BAS", Text({"' B04.BAS", "PRINT (4"})}},
     {"MAIN", "/TERR.LOG"},
     With(gnu, "STANDIN_SLOW", "MAIN B01"),
     {{"C/WORK/B02.BAS", Module("B02")}, {"C/WORK/B04.BAS", Module("B04")}}},
    {"a compile fails while a later metacommand names a file found nowhere",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 B02 B03")},
      {"C/WORK/B01.BAS", Text({"' B01.BAS", "PRINT (1"})},
      {"C/WORK/B02.BAS", Module("B02")},
      {"C/WORK/B03.BAS", Module("B03", " $USES NOSUCH.BAS")}},
     {"MAIN"},
     With(gnu, "STANDIN_SLOW", "MAIN B01"),
     {{"C/WORK/B01.BAS", Module("B01")}}},
    {"a bad file name after tools under way",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 NOTES.TXT B02")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/NOTES.TXT", "notes\r\n"},
      {"C/WORK/B02.BAS", Module("B02")}},
     {"MAIN"},
     With(gnu, "STANDIN_SLOW", "MAIN B01"),
     {}},
    {"a compile with /Z fails: its output alone",
     {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01 B02 B03")},
      {"C/WORK/B01.BAS", Module("B01")},
      {"C/WORK/B02.BAS", Text({"' B02.BAS", "PRINT (2"})},
      {"C/WORK/B03.BAS", Module("B03")}},
     {"MAIN", "/Z"},
     {{"STANDIN_SLOW", "MAIN B01"}},
     {{"C/WORK/B02.BAS", Module("B02")}}},
};

TEST(ParallelBuildsTest, EightJobsReadAsOneToolAtATime) {
  for (const Project& project : projects) {
    SCOPED_TRACE(project.name);
    Outcome one = Build(project, "1", false);
    Outcome eight = Build(project, "8", false);
    EXPECT_EQ(eight.result.output, one.result.output);
    EXPECT_EQ(eight.result.errors, one.result.errors);
    EXPECT_EQ(eight.result.exitStatus, one.result.exitStatus);
    EXPECT_EQ(eight.result.signal, 0);
    Tree good;
    if (!project.mended.empty()) good = Build(project, "1", true).tree;
    ExpectTheFilesOfOneAtATime(one.tree, eight.tree, good);
  }
}

// Each tool beside others has TEMP and TMP of its own, one directory made
// inside the driver's TEMP; none is left when the run has ended. One at a
// time, the tools have the driver's.
TEST(ParallelBuildsTest, EachToolBesideOthersHasATempOfItsOwn) {
  TempDosDirectory dir;
  dir.MakeDirectory("C/WORK");
  dir.MakeDirectory("C/BIN");
  dir.MakeDirectory("C/TMP");
  dir.CopyIn(std::string(ZEL_TOOLS_DIR) + "/recorder", "C/BIN/BC.EXE");
  for (const char* name : {"A", "B", "C"}) dir.WriteFile(std::string("C/WORK/") + name + ".BAS", "END\r\n");
  std::string driversTemp;  // as a tool one at a time is given it
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(std::string(jobs) + " jobs");
    bool beside = std::string(jobs) == "8";
    dir.WriteFile("record.txt", "");
    ZelRun run;
    run.directory = dir.Host("C/WORK");
    run.arguments = {"A", "B", "C", "/C"};
    run.environment = {{"ZEL_DRIVES", "C=" + dir.Host("C") + ";Z=/"},
                       {"PATH", dir.Host("C/BIN")},
                       {"COMSPEC", ""},
                       {"ZEL_JOBS", jobs},
                       {"TEMP", dir.Host("C/TMP")},
                       {"TMP", dir.Host("C/TMP")},
                       {"ZEL_RECORD", dir.Host("record.txt")},
                       {"ZEL_RECORD_SCRATCH", "1"}};
    ZelResult result = RunZel(run);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    std::set<std::string> temps;
    std::istringstream record(dir.ReadFile("record.txt"));
    for (std::string line; std::getline(record, line);) {
      if (line.compare(0, 9, "scratch=[") != 0) continue;
      std::string value = line.substr(9, line.find(']') - 9);
      EXPECT_EQ(line, "scratch=[" + value + "] [" + value + "]");  // TEMP and TMP are one directory
      temps.insert(value);
      if (!beside) driversTemp = value;
      if (beside) {
        EXPECT_EQ(value.compare(0, driversTemp.size(), driversTemp), 0) << value;
        EXPECT_EQ(value.size(), driversTemp.size() + 9) << value;  // a separator and ZJxxxxxx
      }
    }
    EXPECT_EQ(temps.size(), beside ? 3u : 1u);
    DIR* left = opendir(dir.Host("C/TMP").c_str());
    ASSERT_NE(left, nullptr);
    int entries = 0;
    while (struct dirent* entry = readdir(left)) entries += entry->d_name[0] != '.';
    closedir(left);
    EXPECT_EQ(entries, 0);
  }
}

// A value of ZEL_JOBS that is no number of tools is refused before
// anything runs: nothing is built, nothing is written.
TEST(ParallelBuildsTest, ABadJobCountIsRefusedBeforeAnythingRuns) {
  Project project = {"", {{"C/WORK/MAIN.BAS", Module("MAIN", " $USES B01")}, {"C/WORK/B01.BAS", Module("B01")}},
                     {"MAIN"}, {}, {}};
  for (const char* value : {"0", "-1", "abc", "8x", " 8", "65536", "99999999999999999999", "2.5"}) {
    SCOPED_TRACE(value);
    Outcome outcome = Build(project, value, false);
    std::string message = "ZEL_JOBS: \"" + std::string(value) + "\" is not a number of tools to run at once (1 to 65535)";
    // Said as each host says why the DOS view cannot be set up.
#ifdef _WIN32
    EXPECT_EQ(outcome.result.output, message + "\r\n");
    EXPECT_EQ(outcome.result.errors, "");
#else
    EXPECT_EQ(outcome.result.output, "");
    EXPECT_EQ(outcome.result.errors, "zel: " + message + "\n");
#endif
    EXPECT_EQ(outcome.result.exitStatus, 16);
    EXPECT_EQ(outcome.tree.size(), 2u);  // the two sources alone
  }
  // An empty value is no value: the processors decide.
  for (const char* value : {"", "1", "00003", "65535"}) {
    SCOPED_TRACE(value);
    Outcome outcome = Build(project, value, false);
    EXPECT_EQ(outcome.result.exitStatus, 0) << outcome.result.output;
    EXPECT_EQ(outcome.tree.count("C/WORK/MAIN.EXE"), 1u);
  }
}

}  // namespace
}  // namespace e2e
}  // namespace zel
