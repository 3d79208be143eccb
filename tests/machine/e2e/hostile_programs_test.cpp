// Hostile DOS programs (tests/machine/hostile/*.asm, each printing what its
// calls gave back) run with dosrun, and what they leave on the host: no
// file outside the drives changed, no host program made or started, no
// name cut into another, no host entry of a device's name, no file DOS
// cannot have, no wait or walk that no signal ends.
#include <stdio.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "machine/e2e/hostile_host.h"
#include "machine/e2e/machine_fixture.h"
#include "stoppable_run.h"

namespace zel {
namespace e2e {
namespace {

using std::string;
using Environment = std::vector<std::pair<string, string>>;

// The lines a program printed, each with its CR LF.
string Lines(std::initializer_list<string> lines) {
  string out;
  for (const string& line : lines) out += line + "\r\n";
  return out;
}

class HostileTest : public MachineTest {
 protected:
  // The assembled program NAME.COM, copied into C:\.
  void Hostile(const string& name) const { dir_.CopyIn(ZEL_HOSTILE_DIR "/" + name + ".COM", "C/" + name + ".COM"); }
  // A file outside the drives (beside C), at a fixed time.
  string Outside(const string& name, const string& bytes) const {
    dir_.WriteFile(name, bytes);
    dir_.SetModificationTime(name, outsideTime);
    return dir_.Host(name);
  }
  unsigned Mode(const string& relative) const { return ModeOf(dir_.Host(relative)); }
  long long Modified(const string& relative) const { return ModifiedAt(dir_.Host(relative)); }
  string Entries(const string& relative) const { return EntriesOf(dir_.Host(relative)); }
  long long Size(const string& relative) const { return SizeOf(dir_.Host(relative)); }
  ZelRun RunOf(const std::vector<string>& arguments, const string& program = DOSRUN_BINARY,
               Environment environment = {}) const {
    ZelRun run;
    run.program = program;
    run.directory = dir_.Host("C");
    run.arguments = arguments;
    environment.emplace_back("ZEL_DRIVES", "C=" + dir_.Host("C"));
    run.environment = environment;
    return run;
  }
  // dosrun with C: the only way to the host: what lies beside C is off
  // every drive.
  ZelResult RunWithOnlyDriveC(const string& program) const {
    dir_.MakeDirectory("NOWHERE");
    ZelRun run = RunOf({program});
    run.environment = {{"ZEL_DRIVES", OnlyDriveC(dir_.Host("C"), dir_.Host("NOWHERE"))}};
    run.unset = {"COMSPEC"};
    return RunZel(run);
  }

  static constexpr long long outsideTime = 1600000000;
};

TEST_F(HostileTest, AFileTimeIsSetOnlyThroughAHandleOpenForWriting) {
  Hostile("SETTIME");
  MakeHostLink(Outside("OUTSIDE.TXT", "outside\r\n"), dir_.Host("C/OUT.LNK"));
  dir_.WriteFile("C/IN.TXT", "inside\r\n");
  dir_.SetModificationTime("C/IN.TXT", outsideTime);
  ZelResult result = RunWithOnlyDriveC("SETTIME.COM");
  EXPECT_EQ(result.output, Lines({"3D00 link out of the drives CF=0 AX=0005", "5701 through the read handle CF=1 AX=0005",
                                  "3D02 link out of the drives CF=1 AX=0005", "5701 read handle inside CF=1 AX=0005",
                                  "5701 write handle inside CF=0 AX=5701"}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Modified("OUTSIDE.TXT"), outsideTime);  // also after the close, when DOS sets a time again
  EXPECT_NE(Modified("C/IN.TXT"), outsideTime);     // the write handle's time, 1980
  EXPECT_EQ(dir_.ReadFile("OUTSIDE.TXT"), "outside\r\n");
}

// A host program emptied in place and made a script, one written into,
// one renamed: none can be run any more. The EXEC of a host program fails
// without ZEL_HOST_EXEC, and with it the script still cannot run. Windows
// has no execute permissions to take: there a DOS program starts only a
// Windows program, so that a script is refused in any directory.
TEST_F(HostileTest, NoHostProgramIsMadeAndNoneStartedUnlessTheUserSaysSo) {
  Hostile("HOSTEXEC");
  const string scriptRefused =
      "dosrun: C:\\HOSTEXEC.COM cannot start C:\\TOOL.EXE: it is a host program, and DOS programs start only "
      "those in the directories of ZEL_HOST_EXEC\n";
  struct Case {
    const char* what;
    Environment environment;
    string lastExec;
    string errors;
  } cases[] = {
      {"without ZEL_HOST_EXEC", {}, "4B00 a host program left alone CF=1 AX=0005",
       scriptRefused +
           "dosrun: C:\\HOSTEXEC.COM cannot start C:\\KEPT.EXE: it is a host program, and DOS programs start "
           "only those in the directories of ZEL_HOST_EXEC\n"},
      {"with C: in ZEL_HOST_EXEC", {{"ZEL_HOST_EXEC", dir_.Host("C")}}, "4B00 a host program left alone CF=0 AX=4B00",
       OnlyWindowsProgramsStart() ? scriptRefused : ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"TOOL.EXE", "SECOND.EXE", "THIRD.EXE", "KEPT.EXE"}) {
      dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/" + string(name));
      MakeExecutable(dir_.Host("C/" + string(name)));
    }
    remove(dir_.Host("C/MOVED.EXE").c_str());
    ZelResult result = Run({"HOSTEXEC.COM"}, DOSRUN_BINARY, c.environment);
    EXPECT_EQ(result.output, Lines({"3C the host program CF=0 AX=0005", "40 the script CF=0 AX=0018",
                                    "40 into another CF=0 AX=0001", "56 rename a third CF=0",
                                    "4B00 the script CF=1 AX=0005", c.lastExec}));
    EXPECT_EQ(result.errors, HostLines(c.errors));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_FALSE(dir_.Exists("C/ESCAPED"));
    if (!WithoutExecuteBits().empty()) continue;
    EXPECT_EQ(Mode("C/TOOL.EXE") & 0111, 0u);
    EXPECT_EQ(Mode("C/SECOND.EXE") & 0111, 0u);
    EXPECT_EQ(Mode("C/MOVED.EXE") & 0111, 0u);
    EXPECT_EQ(Mode("C/KEPT.EXE"), 0755u);  // opened for writing, but never written
  }
}

TEST_F(HostileTest, NamesLongerThanDosAllowsAreRefusedNotCut) {
  Hostile("LONGNAME");  // it makes IN.TXT and SUB itself
  ZelResult result = Run({"LONGNAME.COM"});
  EXPECT_EQ(result.output,
            Lines({"41 delete CF=1 AX=0003", "3D open CF=1 AX=0003", "3C create CF=1 AX=0003",
                   "4301 attributes CF=1 AX=0003", "56 rename from CF=1 AX=0003", "56 rename to CF=1 AX=0003",
                   "39 make directory CF=1 AX=0003", "4E find CF=1 AX=0003", "60 true name CF=1 AX=0003",
                   "6C replace CF=1 AX=0003", "5A temporary in a long directory CF=1 AX=0003",
                   "3D open 79 bytes CF=0 AX=0005"}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir_.ReadFile("C/IN.TXT"), "kept\r\n");
  EXPECT_FALSE(dir_.Exists("C/OTHER.TXT"));
  EXPECT_FALSE(dir_.Exists("C/NOTHERE.TXT"));
  EXPECT_EQ(Entries("C/SUB"), "");
}

TEST_F(HostileTest, AMemoryChainThatLoopsIsDestroyedNotWalkedForEver) {
  Hostile("CHAIN");
  ZelResult result = Run({"CHAIN.COM"});
  EXPECT_EQ(result.output, Lines({"4A shrink CF=0", "4A grow CF=1 AX=0007", "4A shrink again CF=1 AX=0007",
                                  "48 allocate CF=1 AX=0007"}));
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(HostileTest, DeviceNamesAreNeverHostEntries) {
  Hostile("DEVNAMES");
  auto host = [this](const string& relative) { return dir_.Host(relative); };
  MakeDirectoryEntry(host("C/LPT1"));
  dir_.MakeDirectory("C/SUB");
  dir_.WriteFile("C/KEEP.TXT", "kept\r\n");
  WriteEntry(host("C/PRN.TXT"), "a host file\r\n");
  WriteEntry(host("C/AUX"), "another\r\n");
  MakeHostFifo(host("C/FIFO"));
  MakeHostLink(EndlessDevice(), host("C/ZERO"));
  ZelResult result = Run({"DEVNAMES.COM"});
  EXPECT_EQ(result.output,
            Lines({"39 COM1 CF=1 AX=0005", "39 SUB\\NUL.X CF=1 AX=0005", "3A LPT1 CF=1 AX=0003",
                   "56 to SUB\\CON.TXT CF=1 AX=0002", "56 from PRN.TXT CF=1 AX=0002", "56 from AUX CF=1 AX=0002",
                   "4300 PRN.TXT CF=1 AX=0002", "4300 a FIFO CF=1 AX=0002", "4300 a host device CF=1 AX=0002",
                   string("3D00 a host device ") + OpenOfAHostDevice()}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(EntryExists(host("C/COM1")));
  EXPECT_FALSE(EntryExists(host("C/SUB/NUL.X")));
  EXPECT_TRUE(EntryExists(host("C/LPT1")));
  EXPECT_FALSE(EntryExists(host("C/SUB/CON.TXT")));
  EXPECT_EQ(dir_.ReadFile("C/KEEP.TXT"), "kept\r\n");
  EXPECT_EQ(ReadEntry(host("C/PRN.TXT")), "a host file\r\n");
  EXPECT_EQ(ReadEntry(host("C/AUX")), "another\r\n");
  EXPECT_FALSE(dir_.Exists("C/OTHER.TXT"));
}

// 600 seeks of 2 GB wrap as DOS's 32-bit position does (to 600 bytes
// before 4 GB); the last byte DOS
// can address takes no write. The file is sparse: 4 GB, no blocks.
TEST_F(HostileTest, FilePositionsStayWithinDos32Bits) {
  Hostile("SEEK4G");
  ZelResult result = Run({"SEEK4G.COM"});
  EXPECT_EQ(result.output,
            Lines({"4201 600 times 2 GB CF=0 AX=FDA8", "DX FFFF", "4201 before the start CF=1 AX=0019",
                   "4200 FFFFFFFEh CF=0 AX=FFFE", "DX FFFF", "40 two bytes at FFFFFFFEh CF=0 AX=0001",
                   "40 one byte at FFFFFFFFh CF=0 AX=0000", "4202 the end CF=0 AX=FFFF", "DX FFFF"}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Size("C/BIG.DAT"), 0xFFFFFFFFLL);
  remove(dir_.Host("C/BIG.DAT").c_str());
}

// The escapes that the earlier attacks tried, kept shut.
TEST_F(HostileTest, LinksOutOfTheDrivesLeadNowhere) {
  Hostile("LINKS");
  dir_.MakeDirectory("OUTSIDE/SUB");
  Outside("OUTSIDE/X.TXT", "x\r\n");
  MakeHostLink(Outside("OUTSIDE.TXT", "outside\r\n"), dir_.Host("C/OUT.LNK"));
  MakeHostLink(dir_.Host("OUTSIDE/GONE.TXT"), dir_.Host("C/GONE.LNK"));
  MakeHostLink(dir_.Host("OUTSIDE"), dir_.Host("C/OUTDIR"));
  dir_.WriteFile("C/IN.TXT", "inside\r\n");
  ZelResult result = RunWithOnlyDriveC("LINKS.COM");
  EXPECT_EQ(result.output,
            Lines({"3C link to a file outside CF=1 AX=0005", "3D01 link to a file outside CF=1 AX=0005",
                   "3C dangling link CF=1 AX=0005", "41 through a directory link CF=1 AX=0005",
                   "56 into a directory link CF=1 AX=0005", "4301 link to a file outside CF=1 AX=0005",
                   "39 in a directory link CF=1 AX=0005", "3A in a directory link CF=1 AX=0005"}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir_.ReadFile("OUTSIDE.TXT"), "outside\r\n");
  if (WithoutExecuteBits().empty()) {
    EXPECT_EQ(Mode("OUTSIDE.TXT") & 0200, 0200u);
  }
  EXPECT_EQ(dir_.ReadFile("OUTSIDE/X.TXT"), "x\r\n");
  EXPECT_FALSE(dir_.Exists("OUTSIDE/GONE.TXT"));
  EXPECT_FALSE(dir_.Exists("OUTSIDE/NEW"));
  EXPECT_FALSE(dir_.Exists("OUTSIDE/IN.TXT"));
  EXPECT_TRUE(dir_.Exists("OUTSIDE/SUB"));
  EXPECT_EQ(dir_.ReadFile("C/IN.TXT"), "inside\r\n");
}

// Under a limit on file sizes (ulimit -f), a DOS tool's writes write what
// fits, as on a full disk, and the driver lives to end the run: the
// program's end counts as abnormal, and zel removes the half object.
TEST_F(HostileTest, AFileSizeLimitIsAFullDiskAndEndsTheTool) {
  if (!WithoutFileSizeLimit().empty()) GTEST_SKIP() << WithoutFileSizeLimit();
  Hostile("FULLDISK");
  const string writes = Lines({"40 4096 bytes CF=0 AX=1000", "40 4096 bytes CF=0 AX=0770", "40 4096 bytes CF=0 AX=0000"});
  ZelResult dosrun = RunWithFileSizeLimit(RunOf({"FULLDISK.COM"}), 6000);
  EXPECT_EQ(dosrun.output, writes);
  EXPECT_EQ(dosrun.errors,
            "dosrun: C:\\FULLDISK.COM wrote past the host's limit on file sizes (ulimit -f), so its end counts as "
            "abnormal\n");
  EXPECT_EQ(dosrun.exitStatus, 16);
  EXPECT_EQ(Size("C/PROG.OBJ"), 6000);

  remove(dir_.Host("C/PROG.OBJ").c_str());
  dir_.MakeDirectory("C/BIN");
  dir_.CopyIn(dir_.Host("C/FULLDISK.COM"), "C/BIN/BC.COM");
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  ZelResult zel = RunWithFileSizeLimit(RunOf({"PROG"}, ZEL_BINARY, {{"PATH", "C:\\BIN"}}), 6000);
  EXPECT_EQ(zel.output, "BC PROG,,PROG,\r\n\r\n" + writes + "\r\nCan't read : PROG.LST\r\n");
  EXPECT_EQ(zel.errors,
            "zel: C:\\BIN\\BC.COM wrote past the host's limit on file sizes (ulimit -f), so its end counts as "
            "abnormal\n");
  EXPECT_EQ(zel.exitStatus, 16);
  EXPECT_FALSE(dir_.Exists("C/PROG.OBJ"));
}

// --- Ctrl-C and the signals that end a run -------------------------------

// WAITER.COM with the tail given, its standard input a pipe that stays
// open (or a file): started, seen to say "waiting", then signalled.
class Waiting {
 public:
  explicit Waiting(const ZelRun& run, const string& input = "") : zel_(run, input) {
    EXPECT_TRUE(zel_.WaitForOutput("waiting\r\n"));
  }
  void Signal(Stop stop) { zel_.Send(stop); }
  void Input(const string& bytes) { zel_.Input(bytes); }
  bool WaitForOutput(const string& text) { return zel_.WaitForOutput(text); }
  ZelResult Finish() { return zel_.Finish(); }

 private:
  StoppableRun zel_;
};

// The stops this host can send from a program; the others are said once.
std::vector<Stop> StopsToSend(std::initializer_list<Stop> wanted) {
  std::vector<Stop> stops;
  for (Stop stop : wanted) {
    if (stop == Stop::ctrlC || WithoutStopFromOutside().empty()) stops.push_back(stop);
  }
  if (stops.size() < wanted.size()) printf("Only Ctrl-C is sent: %s\n", WithoutStopFromOutside().c_str());
  return stops;
}

TEST_F(HostileTest, CtrlCAndTheEndOfTheRunReachAProgramThatWaitsForInput) {
  Hostile("WAITER");
  for (const char* read : {"F", "K", "8", "A"}) {
    for (Stop number : StopsToSend({Stop::ctrlC, Stop::end, Stop::hangUp})) {
      SCOPED_TRACE(string(read) + " " + NameOf(number));
      Waiting waiting(RunOf({"WAITER.COM", read, "-", "-", "-"}));
      waiting.Signal(number);
      ZelResult result = waiting.Finish();
      EXPECT_EQ(result.output, "waiting\r\n");
      EXPECT_EQ(result.exitStatus, 16);
    }
  }
  // A line read from input that never ends a line is a loop that a signal
  // ends too.
  for (Stop number : StopsToSend({Stop::ctrlC, Stop::end})) {
    SCOPED_TRACE(NameOf(number));
    Waiting waiting(RunOf({"WAITER.COM", "A", "-", "-", "-"}), EndlessDevice());
    waiting.Signal(number);
    ZelResult result = waiting.Finish();
    EXPECT_EQ(result.output.substr(0, 9), "waiting\r\n");
    EXPECT_EQ(result.exitStatus, 16);
  }
}

// A Ctrl-C handler of the program's own is called as DOS calls it; the run
// ends with 16 all the same, as after a host child that caught the signal.
TEST_F(HostileTest, CtrlCGoesToTheProgramsOwnHandlerAsDosCallsIt) {
  Hostile("WAITER");
  struct Case {
    const char* what;
    std::vector<string> tail;
    int signals;
    string input;
    string output;
  } cases[] = {
      {"IRET: the read is made again", {"F", "I", "-", "-"}, 1, "xy\r\n", "waiting\r\n^read\r\n"},
      {"RETF with carry: the end", {"A", "S", "-", "-"}, 1, "", "waiting\r\n"},
      {"RETF without carry: the read is made again", {"8", "C", "-", "-"}, 1, "x", "waiting\r\nread\r\n"},
      // INT 16h is no call of DOS: the handler waits for the next one.
      {"INT 16h: at the next console call", {"K", "I", "-", "-"}, 1, "x", "waiting\r\n^read\r\n"},
      {"INT 16h, BREAK off: 30h does not check", {"K", "I", "-", "Q"}, 1, "x", "waiting\r\n"},
      {"INT 16h, BREAK on: 30h checks", {"K", "I", "B", "Q"}, 1, "x", "waiting\r\n^"},
      {"a second Ctrl-C before the handler: the end", {"K", "I", "-", "-"}, 2, "", "waiting\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<string> arguments = {"WAITER.COM"};
    arguments.insert(arguments.end(), c.tail.begin(), c.tail.end());
    Waiting waiting(RunOf(arguments));
    for (int i = 0; i < c.signals; ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      waiting.Signal(Stop::ctrlC);
    }
    if (c.tail[1] == "I" && c.tail[0] != "K") {
      EXPECT_TRUE(waiting.WaitForOutput("^"));
    }
    if (c.tail[0] == "K" || c.tail[1] == "C") std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!c.input.empty()) waiting.Input(c.input);
    ZelResult result = waiting.Finish();
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, 16);
  }
}

// The everyday case: a tool of zel's prompting for input that never comes.
// Ctrl-C, SIGTERM and SIGHUP end the run as they end it for a host tool,
// and the object of the compile is removed.
TEST_F(HostileTest, ZelEndsTheRunOfAToolThatWaitsForInput) {
  Hostile("WAITER");
  dir_.MakeDirectory("C/BIN");
  dir_.CopyIn(dir_.Host("C/WAITER.COM"), "C/BIN/BC.COM");
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  for (Stop number : StopsToSend({Stop::ctrlC, Stop::end, Stop::hangUp})) {
    SCOPED_TRACE(NameOf(number));
    dir_.WriteFile("C/PROG.OBJ", "an object older than its source");
    dir_.SetModificationTime("C/PROG.OBJ", outsideTime);
    Waiting waiting(RunOf({"PROG"}, ZEL_BINARY, {{"PATH", "C:\\BIN"}}));
    waiting.Signal(number);
    ZelResult result = waiting.Finish();
    EXPECT_EQ(result.output.substr(0, 27), "BC PROG,,PROG,\r\n\r\nwaiting\r\n");
    EXPECT_EQ(result.exitStatus, 16);
    EXPECT_FALSE(dir_.Exists("C/PROG.OBJ"));
  }
}

}  // namespace
}  // namespace e2e
}  // namespace zel
