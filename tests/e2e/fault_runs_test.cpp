// Runs that meet: a second run started in a start directory where a run is
// under way waits for it (they would share ZEL.$$$ and link each other's
// objects), a run started from inside a run does not wait for it, and a
// killed run leaves nothing that makes the next one wait.
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "e2e/fault_fixture.h"

namespace zel {
namespace e2e {
namespace {

class FaultRunsTest : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    Keep("C/WORK/A.OBJ", "ZELOBJ A\n");
    Keep("C/WORK/B.OBJ", "ZELOBJ B\n");
    // A linker that, when GATE is set, says it started and waits to be let
    // go through the FIFO GATE.go; when NESTED is set, it first runs that
    // driver in its own directory, its output kept in NESTED.out.
    dir_.WriteFile("C/BIN/LINK.EXE",
                   "#!/bin/sh\n"
                   "if [ -n \"$GATE\" ]; then : >\"$GATE.ready\"; read go <\"$GATE.go\"; fi\n"
                   "if [ -n \"$NESTED\" ]; then \"$NESTED\" B.OBJ /C >\"$NESTED.out\" 2>&1 || exit 9; fi\n"
                   "exec '" ZEL_TOOLS_DIR "/standin_link' \"$@\"\n");
    chmod(dir_.Host("C/BIN/LINK.EXE").c_str(), 0755);
    mkfifo(dir_.Host("gate.go").c_str(), 0644);
  }
  // A run of zel OBJECT whose response file is copied to OBJECT.rsp.
  ZelRun LinkRun(const std::string& object, bool gated) const {
    Environment extra = {{"STANDIN_LINK_COPY", dir_.Host(object + ".rsp")}};
    if (gated) extra.push_back({"GATE", dir_.Host("gate")});
    return RunOf({object + ".OBJ"}, extra);
  }
  std::string Response(const std::string& object) const {
    return Lines({"C:\\WORK\\" + object, "C:\\WORK\\" + object, "NUL", ";"});
  }
};

const char waiting[] = "zel: Waiting for the run under way in C:\\WORK to end\n";

TEST_F(FaultRunsTest, ASecondRunInTheStartDirectoryWaitsForTheFirst) {
  RunningZel first(LinkRun("A", true));
  ASSERT_TRUE(WaitForFile(dir_.Host("gate.ready")));  // the first run is linking
  RunningZel second(LinkRun("B", false));
  EXPECT_TRUE(second.WaitForErrors(waiting));
  dir_.WriteFile("gate.go", "go\n");
  ZelResult a = first.Finish();
  ZelResult b = second.Finish();
  EXPECT_EQ(a.output, LinkedOk());
  EXPECT_EQ(a.exitStatus, 0);
  EXPECT_EQ(a.errors, "");
  EXPECT_EQ(b.output, LinkedOk());
  EXPECT_EQ(b.exitStatus, 0);
  EXPECT_EQ(b.errors, waiting);
  // Each linked its own objects.
  EXPECT_EQ(Read("A.rsp"), Response("A"));
  EXPECT_EQ(Read("B.rsp"), Response("B"));
  EXPECT_EQ(Entries("C/WORK"), "A.EXE\nA.OBJ\nB.EXE\nB.OBJ\n");
  ExpectKeptFiles();
}

TEST_F(FaultRunsTest, ARunStartedByARunInItsDirectoryGoesOn) {
  dir_.CopyIn(ZEL_BINARY, "C/BIN/ZEL");
  ZelResult result = Run({"A.OBJ"}, {{"NESTED", dir_.Host("C/BIN/ZEL")}});
  EXPECT_EQ(result.output, LinkedOk());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(Read("C/BIN/ZEL.out"), "");  // the inner run built nothing and waited for nothing
}

TEST_F(FaultRunsTest, AKilledRunLeavesNoLockBehind) {
  RunningZel killed(LinkRun("A", true));
  ASSERT_TRUE(WaitForFile(dir_.Host("gate.ready")));
  kill(-killed.Pid(), SIGKILL);  // the driver and its linker
  EXPECT_EQ(killed.Finish().signal, SIGKILL);
  ZelResult result = Run({"B.OBJ"});
  EXPECT_EQ(result.output, LinkedOk());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errors, "");
  // Nothing of a lock is left in the directory either.
  EXPECT_EQ(Entries("C/WORK"), "A.OBJ\nB.EXE\nB.OBJ\n");
  ExpectKeptFiles();
}

}  // namespace
}  // namespace e2e
}  // namespace zel
