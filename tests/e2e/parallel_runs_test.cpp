// Tools beside one another, as the host runs them: a stop signal ends
// every one of them and leaves none of their half objects, no tool starts
// once a failure is known, each tool gets a scratch directory of its own as
// TEMP and TMP and the null device as standard input, and a tool that runs
// alone keeps the driver's.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "e2e/fault_fixture.h"

namespace zel {
namespace e2e {
namespace {

class ParallelRunsTest : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    for (const char* name : {"A", "B", "C", "D"}) Keep(std::string("C/WORK/") + name + ".BAS", "PRINT 1\r\n");
  }
  // A shell script as BC.EXE; $name is the source's name part.
  void UseScriptCompiler(const std::string& body) {
    dir_.WriteFile("C/BIN/BC.EXE", "#!/bin/sh\nPATH=/usr/bin:/bin\nname=${1%%,*}\n" + body);
    chmod(dir_.Host("C/BIN/BC.EXE").c_str(), 0755);
  }
  // The lines of a host file below the root.
  std::vector<std::string> LinesOf(const std::string& relative) const {
    std::istringstream in(Read(relative));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // True while a process of zel's group (zel's tools among them) lives.
  static bool GroupLives(pid_t group) { return kill(-group, 0) == 0; }
};

// Ctrl-C reaches every tool (one process group); an end from the system
// reaches the driver, which hands it on to each. Either way every tool is
// stopped, every half object removed, and the run ends as one tool at a
// time ends: the first tool in table order failed, with no listing.
TEST_F(ParallelRunsTest, AStopSignalEndsEveryToolAndLeavesNoHalfObject) {
  UseFaultyCompiler();
  struct Case {
    const char* name;
    int signal;
    bool wholeGroup;
    bool caught;  // the tools catch it and end with status 0
  } cases[] = {
      {"Ctrl-C", SIGINT, true, false},
      {"terminate", SIGTERM, false, false},
      {"hang-up, caught by the tools", SIGHUP, false, true},
  };
  dir_.MakeDirectory("ready");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Environment tool = {{"ZEL_JOBS", "8"},
                        {"FAULTY_OBJECT", "ZELOBJ HALF"},
                        {"FAULTY_READY", dir_.Host("ready") + "/"},
                        {"FAULTY_WAIT", "1"}};
    if (c.caught) tool.push_back({"FAULTY_TRAP", "1"});
    RunningZel zel(RunOf({"A", "B", "C", "D"}, tool));
    for (const char* name : {"A", "B", "C", "D"}) ASSERT_TRUE(WaitForFile(dir_.Host("ready/") + name));
    kill(c.wholeGroup ? -zel.Pid() : zel.Pid(), c.signal);
    ZelResult result = zel.Finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.output, "BC A,,A,\r\n\r\n\r\nCan't read : A.LST\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(Entries("C/WORK"), "A.BAS\nB.BAS\nC.BAS\nD.BAS\n");  // no object, no scratch directory
    EXPECT_FALSE(GroupLives(zel.Pid()));
    for (const char* name : {"A", "B", "C", "D"}) remove(dir_.Host(std::string("ready/") + name).c_str());
  }
  ExpectKeptFiles();
}

// With two slots, A fails while B runs: B is stopped and its half object
// removed, and neither C nor D is started.
TEST_F(ParallelRunsTest, NoToolStartsOnceAFailureIsKnown) {
  UseScriptCompiler("echo \"$name\" >>\"$STARTED\"\n"
                    "if [ \"$name\" = A ]; then echo 'A fails'; exit 3; fi\n"
                    "echo ZELOBJ HALF >\"$name.OBJ\"\n"
                    "exec sleep 30\n");
  ZelResult result = Run({"A", "B", "C", "D"}, {{"ZEL_JOBS", "2"}, {"STARTED", dir_.Host("started.txt")}});
  EXPECT_EQ(result.output, "BC A,,A,\r\n\r\nA fails\n\r\nCan't read : A.LST\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  std::set<std::string> started;
  for (const std::string& line : LinesOf("started.txt")) started.insert(line);
  EXPECT_EQ(started.count("A"), 1u);
  EXPECT_EQ(started.count("C") + started.count("D"), 0u);
  EXPECT_EQ(Entries("C/WORK"), "A.BAS\nB.BAS\nC.BAS\nD.BAS\n");
  ExpectKeptFiles();
}

// Each tool records what it was given as TEMP, TMP and standard input,
// writes a scratch file under a fixed name, and then compiles.
TEST_F(ParallelRunsTest, EachToolBesideOthersHasItsOwnTempAndNoInput) {
  dir_.MakeDirectory("C/TMP");
  UseScriptCompiler("{ echo \"$TEMP\"; echo \"$TMP\"; ls -A \"$TEMP\" | wc -l; } >\"$REPORT/$name.env\"\n"
                    "echo scratch >\"$TEMP/BC.TMP\"\n"
                    "cat >\"$REPORT/$name.in\"\n"
                    "exec '" ZEL_TOOLS_DIR "/standin_bc' \"$@\"\n");
  dir_.MakeDirectory("report");
  const std::string temp = dir_.Host("C/TMP");
  // taskset, by its path: the runs have the tools' PATH alone.
  std::string taskset;
  if (FILE* found = popen("command -v taskset", "r")) {
    char line[512] = "";
    if (fgets(line, sizeof line, found) != nullptr) taskset = std::string(line, strcspn(line, "\n"));
    pclose(found);
  }
  if (taskset.empty() || system((taskset + " -c 0 true >/dev/null 2>&1").c_str()) != 0) {
    std::cout << "taskset does not run here: the run on one processor is left out\n";
    taskset.clear();
  }
  struct Case {
    const char* jobs;  // null: ZEL_JOBS unset
    bool oneProcessor;  // run under taskset on one processor
    std::vector<std::string> sources;
    bool besideOthers;
  } cases[] = {{"8", false, {"A", "B", "C"}, true},
               {"1", false, {"A", "B", "C"}, false},
               {"8", false, {"A"}, false},
               {nullptr, true, {"A", "B", "C"}, false}};  // as many as the processors it may use
  for (const Case& c : cases) {
    if (c.oneProcessor && taskset.empty()) continue;
    SCOPED_TRACE(std::string(c.jobs != nullptr ? c.jobs : "unset") + (c.oneProcessor ? " on one processor" : "") +
                 ", " + std::to_string(c.sources.size()) + " sources");
    ZelRun run = RunOf({"-c", "exec " + (c.oneProcessor ? taskset + " -c 0 " : std::string()) + "\"$0\" \"$@\" <'" +
                                  Fixture("typed.txt", "typed\n") + "'",
                        ZEL_BINARY},
                       {{"TEMP", temp}, {"TMP", temp}, {"REPORT", dir_.Host("report")}});
    run.program = "/bin/sh";
    for (const std::string& source : c.sources) run.arguments.push_back(source);
    run.arguments.push_back("/C");
    if (c.jobs != nullptr) {
      run.environment.push_back({"ZEL_JOBS", c.jobs});
    } else {
      run.unset.push_back("ZEL_JOBS");
    }
    ZelResult result = RunZel(run);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    std::set<std::string> temps;
    for (const std::string& name : c.sources) {
      std::vector<std::string> env = LinesOf("report/" + name + ".env");
      ASSERT_EQ(env.size(), 3u) << name;
      EXPECT_EQ(env[0], env[1]) << name;  // TEMP and TMP are one directory
      temps.insert(env[0]);
      if (c.besideOthers) {
        EXPECT_EQ(env[0].compare(0, temp.size() + 1, temp + "/"), 0) << env[0];  // inside the driver's TEMP
        EXPECT_EQ(env[2], "0") << name;                                           // and fresh
        EXPECT_EQ(Read("report/" + name + ".in"), "") << name;
      } else {
        EXPECT_EQ(env[0], temp) << name;
      }
    }
    if (c.besideOthers) {
      EXPECT_EQ(temps.size(), c.sources.size());
    } else {
      EXPECT_EQ(Read("report/A.in"), "typed\n");  // one at a time, the first tool reads what was typed
    }
    // The scratch directories are gone with what the tools left in them.
    remove(dir_.Host("C/TMP/BC.TMP").c_str());
    EXPECT_EQ(Entries("C/TMP"), "");
    for (const std::string& name : c.sources) remove(dir_.Host("C/WORK/" + name + ".OBJ").c_str());
  }
  ExpectKeptFiles();
}

// A tool beside others that runs zel again in the start directory stands
// inside this run, as a tool run alone does: the inner run does not wait
// for the run lock that its own run holds.
TEST_F(ParallelRunsTest, AToolBesideOthersCanRunZelInTheStartDirectory) {
  dir_.CopyIn(ZEL_BINARY, "C/BIN/ZEL");
  UseScriptCompiler("\"$NESTED\" >\"$name.OUT\"\n"
                    "exec '" ZEL_TOOLS_DIR "/standin_bc' \"$@\"\n");
  ZelResult result = Run({"A", "B", "/C"}, {{"ZEL_JOBS", "8"}, {"NESTED", dir_.Host("C/BIN/ZEL")}});
  EXPECT_EQ(result.output, CompiledOk("A") + CompiledOk("B"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errors, "");
  for (const char* name : {"A", "B"}) EXPECT_EQ(Read(std::string("C/WORK/") + name + ".OUT"), usageText) << name;
}

}  // namespace
}  // namespace e2e
}  // namespace zel
