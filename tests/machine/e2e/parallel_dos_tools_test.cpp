// DOS tools beside one another, each in a DOS machine of its own: a build
// with the 16-bit stand-ins (and DOS programs that fail in their own ways)
// reads with ZEL_JOBS=8 exactly as with ZEL_JOBS=1, both streams byte for
// byte, with the same status and the same files; and each tool that runs
// beside others has a TEMP and TMP of its own, which only a tool started as
// a job gets.
#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/files_left.h"
#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

using std::string;
using Files = std::vector<std::pair<string, string>>;  // below C:, and the bytes

// Machine code of the DOS programs that stand in for a tool, as .COM files.
const string jumpIntoNowhere("\xEA\x00\x00\x00\xC0", 5);  // JMP C000:0000
// Writes every string of its environment on a line of its own, then ends
// with 0.
const string showsItsEnvironment(
    "\x8E\x06\x2C\x00"  // 100: MOV ES,[2Ch]
    "\x31\xF6"          // 104: XOR SI,SI
    "\x26\x8A\x14"      // 106: MOV DL,ES:[SI]
    "\x46"              // 109: INC SI
    "\x08\xD2"          // 10A: OR DL,DL
    "\x75\x08"          // 10C: JNZ 116h
    "\x26\x80\x3C\x00"  // 10E: CMP BYTE ES:[SI],0
    "\x74\x08"          // 112: JZ 11Ch
    "\xB2\x0A"          // 114: MOV DL,0Ah
    "\xB4\x02"          // 116: MOV AH,2
    "\xCD\x21"          // 118: INT 21h
    "\xEB\xEA"          // 11A: JMP 106h
    "\xB8\x00\x4C"      // 11C: MOV AX,4C00h
    "\xCD\x21",         // 11F: INT 21h
    33);

string Lines(std::initializer_list<string> lines) {
  string out;
  for (const string& line : lines) out += line + "\r\n";
  return out;
}

string Module(const string& name, const string& uses = "") {
  return Lines({"' " + name + ".BAS" + (uses.empty() ? "" : " $USES " + uses), "PRINT \"" + name + "\""});
}

struct Project {
  const char* name;
  Files files;
  std::vector<string> arguments;
  Files tools;   // C:\BIN\NAME and its bytes; the stand-in of the name when empty
  Files mended;  // for a build that fails: the files that make it good with the stand-ins
  int status;    // as the build one at a time ends
  const char* errors;  // its standard error (lines as the host ends them)
};

// The linker writes the program PROGRAM.BIN beside it.
const Files standIns = {{"BC.EXE", ""}, {"MASM.EXE", ""}, {"LINK.EXE", ""}, {"PROGRAM.BIN", ""}};

struct Outcome {
  ZelResult result;
  Tree tree;  // the files of C:\ (not its directories)
};

class ParallelDosToolsTest : public MachineTest {
 protected:
  Outcome Build(const Project& project, const char* jobs, bool mended) {
    TempDosDirectory dir;
    dir.MakeDirectory("C/BIN");
    for (const auto& tool : mended ? standIns : project.tools) {
      if (tool.second.empty()) {
        dir.CopyIn(string(ZEL_DOS_TOOLS_DIR) + "/" + tool.first, "C/BIN/" + tool.first);
      } else {
        dir.WriteFile("C/BIN/" + tool.first, tool.second);
      }
    }
    Files files = project.files;
    if (mended) files.insert(files.end(), project.mended.begin(), project.mended.end());
    for (const auto& file : files) dir.WriteFile("C/" + file.first, file.second);
    ZelRun run;
    run.directory = dir.Host("C");
    run.arguments = project.arguments;
    run.unset = {"COMSPEC", "LIB", "INCLUDE"};
    run.environment = {{"ZEL_DRIVES", "C=" + dir.Host("C")}, {"PATH", "C:\\BIN"}, {"ZEL_JOBS", jobs}};
    Outcome outcome{RunZel(run), {}};
    DIR* d = opendir(dir.Host("C").c_str());
    while (struct dirent* entry = d != nullptr ? readdir(d) : nullptr) {
      string name = entry->d_name;
      struct stat info;
      if (stat(dir.Host("C/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        outcome.tree[name] = dir.ReadFile("C/" + name);
      }
    }
    if (d != nullptr) closedir(d);
    return outcome;
  }
};

Files With(Files tools, const string& name, const string& bytes) {
  tools.insert(tools.begin(), {name, bytes});
  return tools;
}

const Project projects[] = {
    {"all good: compiles and assemblies, and the link",
     {{"MAIN.BAS", Module("MAIN", "B01 A1.ASM B02 B03 A2.ASM B04")},
      {"B01.BAS", Module("B01")},
      {"B02.BAS", Module("B02")},
      {"B03.BAS", Module("B03")},
      {"B04.BAS", Module("B04")},
      {"A1.ASM", "; A1\r\n"},
      {"A2.ASM", "; A2\r\n"}},
     {"MAIN", "/O"},
     standIns,
     {},
     0,
     ""},
    {"a compile fails in the middle: its report, $BC_ERROR$ and status",
     {{"MAIN.BAS", Module("MAIN", "B01 B02 B03 B04 B05")},
      {"B01.BAS", Module("B01")},
      {"B02.BAS", Lines({"' B02.BAS", "PRINT (2"})},
      {"B03.BAS", Module("B03")},
      {"B04.BAS", Lines({"' B04.BAS", "PRINT (4"})},
      {"B05.BAS", Module("B05")}},
     {"MAIN"},
     standIns,
     {{"B02.BAS", Module("B02")}, {"B04.BAS", Module("B04")}},
     2,
     ""},
    {"an assembly fails between compiles: its status 7 passed on",
     {{"MAIN.BAS", Module("MAIN", "B01 A1.ASM B02 B03")},
      {"B01.BAS", Module("B01")},
      {"A1.ASM", "; A1\r\nMASM-ERROR: bad operand\r\n"},
      {"B02.BAS", Module("B02")},
      {"B03.BAS", Module("B03")}},
     {"MAIN"},
     standIns,
     {{"A1.ASM", "; A1\r\n"}},
     7,
     ""},
    {"an assembler that ends abnormally: the machine's message, status 16",
     {{"MAIN.BAS", Module("MAIN", "B01 A1.ASM B02 B03")},
      {"B01.BAS", Module("B01")},
      {"A1.ASM", "; A1\r\n"},
      {"B02.BAS", Module("B02")},
      {"B03.BAS", Module("B03")}},
     {"MAIN"},
     With(standIns, "MASM.COM", jumpIntoNowhere),
     {},
     16,
     "zel: C:\\BIN\\MASM.COM jumped to C000:0000, where there is no memory\n"},
    {"an assembler the machine cannot load",
     {{"MAIN.BAS", Module("MAIN", "B01 A1.ASM B02")},
      {"B01.BAS", Module("B01")},
      {"A1.ASM", "; A1\r\n"},
      {"B02.BAS", Module("B02")}},
     {"MAIN"},
     With({{"BC.EXE", ""}}, "MASM.EXE", string("MZ\x10\x00\x01\x00", 6)),
     {},
     16,
     "zel: C:\\BIN\\MASM.EXE cannot be loaded: Invalid format (the file ends inside its .EXE header)\n"},
};

TEST_F(ParallelDosToolsTest, EightAtOnceReadAsOneAtATime) {
  for (const Project& project : projects) {
    SCOPED_TRACE(project.name);
    Outcome one = Build(project, "1", false);
    Outcome eight = Build(project, "8", false);
    EXPECT_EQ(eight.result.output, one.result.output);
    EXPECT_EQ(eight.result.errors, one.result.errors);
    EXPECT_EQ(eight.result.exitStatus, one.result.exitStatus);
    EXPECT_EQ(one.result.exitStatus, project.status) << one.result.output;
    EXPECT_EQ(one.result.errors, HostLines(project.errors));
    Tree good;
    if (project.status != 0) good = Build(project, "1", true).tree;
    ExpectTheFilesOfOneAtATime(one.tree, eight.tree, good);
  }
}

// Each DOS tool beside others has TEMP and TMP of its own, a directory made
// inside the driver's TEMP, which none of the others has; one at a time,
// each has the driver's.
TEST_F(ParallelDosToolsTest, EachToolBesideOthersHasATempOfItsOwn) {
  dir_.MakeDirectory("C/BIN");
  dir_.MakeDirectory("C/TMP");
  dir_.WriteFile("C/BIN/BC.COM", showsItsEnvironment);
  for (const char* name : {"A", "B", "C"}) dir_.WriteFile(string("C/") + name + ".BAS", "END\r\n");
  string driversTemp;
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(string(jobs) + " jobs");
    bool beside = string(jobs) == "8";
    ZelResult result = Run({"A", "B", "C", "/C"}, ZEL_BINARY,
                           {{"PATH", "C:\\BIN"}, {"ZEL_JOBS", jobs}, {"TEMP", dir_.Host("C/TMP")},
                            {"TMP", dir_.Host("C/TMP")}});
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    std::vector<string> temps, tmps;
    std::istringstream output(result.output);
    for (string line; std::getline(output, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, 5, "TEMP=") == 0) temps.push_back(line.substr(5));
      if (line.compare(0, 4, "TMP=") == 0) tmps.push_back(line.substr(4));
    }
    ASSERT_EQ(temps.size(), 3u) << result.output;
    EXPECT_EQ(tmps, temps);  // TEMP and TMP are one directory
    if (!beside) {
      EXPECT_EQ(std::set<string>(temps.begin(), temps.end()).size(), 1u);
      driversTemp = temps[0];
      continue;
    }
    EXPECT_EQ(std::set<string>(temps.begin(), temps.end()).size(), 3u);
    for (const string& temp : temps) {
      EXPECT_EQ(temp.compare(0, driversTemp.size() + 3, driversTemp + "\\ZJ"), 0) << temp;
      EXPECT_EQ(temp.size(), driversTemp.size() + 9) << temp;
    }
    DIR* left = opendir(dir_.Host("C/TMP").c_str());
    ASSERT_NE(left, nullptr);
    int entries = 0;
    while (struct dirent* entry = readdir(left)) entries += entry->d_name[0] != '.';
    closedir(left);
    EXPECT_EQ(entries, 0) << "a scratch directory is left";
  }
}

}  // namespace
}  // namespace e2e
}  // namespace zel
