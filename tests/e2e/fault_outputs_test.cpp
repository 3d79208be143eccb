// Files the driver writes, when writing fails: the error report in a
// directory that does not exist, new files in a directory that refuses
// them, standard output to a full device or closed, and (through the fault
// library) a disk that fills, a close that fails and reads that fail on
// files already open. Every input/output failure ends the run at once with
// a message that names the file and the error, status 16; when standard
// output itself fails, the message goes to standard error.
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "e2e/fault_fixture.h"

namespace zel {
namespace e2e {
namespace {

const std::string compileFailed =
    "BC PROG,,PROG,\r\n\r\n" + std::string(bcBanner) + "1 error(s) in PROG.BAS\r\n";
const std::string stdoutFull = "zel: Write error on standard output: disk full (DOS error 39)\n";
const std::string stdoutClosed = "zel: Write error on standard output: invalid handle (DOS error 6)\n";

class FaultOutputsTest : public FaultTest {
 protected:
  void GoodSource() { Keep("C/WORK/PROG.BAS", "PRINT \"Hi\"\r\n"); }
  void BadSource() { Keep("C/WORK/PROG.BAS", "PRINT (1\r\n"); }
};

TEST_F(FaultOutputsTest, AReportInADirectoryThatDoesNotExist) {
  BadSource();
  dir_.WriteFile("C/WORK/PROG.OBJ", "old object");
  ZelResult result = Run({"PROG", "/B", "/TNODIR\\ERR.LOG"});
  EXPECT_EQ(result.output, compileFailed + "Can't open : NODIR\\ERR.LOG\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  // The object of the failed compile is gone; the listing stays for the user.
  EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\nPROG.LST\n");
  ExpectKeptFiles();
}

// A report named like the listing or the source would empty the file it is
// made from: it is refused, and both stay as the compiler left them.
TEST_F(FaultOutputsTest, AReportThatWouldOverwriteTheListingOrTheSource) {
  BadSource();
  for (const char* name : {"PROG.LST", "prog.bas", "C:\\WORK\\PROG.BAS", "..\\WORK\\PROG.LST"}) {
    SCOPED_TRACE(name);
    ZelResult result = Run({"PROG", std::string("/T") + name});
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(result.output, compileFailed + "Can't open : " + upper + "\r\n");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\nPROG.LST\n");
    EXPECT_NE(Read("C/WORK/PROG.LST").find("\a Expected: )"), std::string::npos);
    ExpectKeptFiles();
  }
}

// A directory whose owner has no write permission refuses new files and
// the removal of files, as it does for every user but root on the host; the
// driver sees it the same way when it runs as root.
TEST_F(FaultOutputsTest, AReadOnlyStartDirectoryRefusesTheResponseFile) {
  dir_.MakeDirectory("C/SRC");
  Keep("C/SRC/PROG.BAS", "PRINT \"Hi\"\r\n");
  chmod(dir_.Host("C/WORK").c_str(), 0555);
  ZelResult result = Run({"C:\\SRC\\PROG"});
  EXPECT_EQ(result.output, CompiledOk("PROG") + "\r\nUnable to open tempfile\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(Entries("C/WORK"), "");
  EXPECT_EQ(Entries("C/SRC"), "PROG.BAS\nPROG.OBJ\n");

  // A response file that is there already may be replaced, but not removed.
  chmod(dir_.Host("C/WORK").c_str(), 0755);
  dir_.WriteFile("C/WORK/ZEL.$$$", "stale");
  chmod(dir_.Host("C/WORK").c_str(), 0555);
  result = Run({"C:\\SRC\\PROG", "/B"});
  EXPECT_EQ(result.output, CompiledOk("PROG") + LinkedOk());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Read("C/WORK/ZEL.$$$"), Lines({"C:\\SRC\\PROG", "C:\\SRC\\PROG", "NUL", ";"}));
  chmod(dir_.Host("C/WORK").c_str(), 0755);
  ExpectKeptFiles();
}

TEST_F(FaultOutputsTest, AReadOnlySourceDirectoryRefusesTheReportAndKeepsItsFiles) {
  BadSource();
  dir_.WriteFile("C/WORK/PROG.OBJ", "old object");
  chmod(dir_.Host("C/WORK").c_str(), 0555);
  ZelResult result = Run({"PROG", "/B", "/TERR.LOG"});
  EXPECT_EQ(result.output, compileFailed + "Can't open : ERR.LOG\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  // Neither is the old object removed: the directory refuses that too.
  EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\nPROG.LST\nPROG.OBJ\n");
  chmod(dir_.Host("C/WORK").c_str(), 0755);
  ExpectKeptFiles();
}

TEST_F(FaultOutputsTest, StandardOutputThatFailsIsReportedOnStandardError) {
  GoodSource();
  struct Case {
    const char* redirect;
    std::string error;
  } cases[] = {{">/dev/full", stdoutFull}, {">&-", stdoutClosed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirect);
    // The echo of the first command cannot be written: nothing is run.
    ZelResult result = RunRedirected({"PROG"}, c.redirect);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, c.error);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\n");
    // The usage text, the driver's own messages: the same.
    result = RunRedirected({}, c.redirect);
    EXPECT_EQ(result.errors, c.error);
    EXPECT_EQ(result.exitStatus, driverError);
    result = RunRedirected({"NONE"}, c.redirect);
    EXPECT_EQ(result.errors, c.error);
    EXPECT_EQ(result.exitStatus, driverError);
  }
  ExpectKeptFiles();
}

// Output to a pipe whose reader is gone (as in "zel PROG | head -1") is a
// write error like any other, never a silent end by SIGPIPE.
TEST_F(FaultOutputsTest, StandardOutputToAPipeWithoutReader) {
  GoodSource();
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"PROG"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(arguments.empty() ? "usage" : "build");
    RunningZel zel(RunOf(arguments), OutputPipe{true, 0});
    ZelResult result = zel.Finish();
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.errors, "zel: Write error on standard output: write fault (DOS error 29)\n");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\n");
  }
  ExpectKeptFiles();
}

TEST_F(FaultOutputsTest, StandardOutputThatFillsUpInTheReport) {
  BadSource();
  // zel's own bytes up to the report line; the compiler writes its own.
  const std::string ownBytes = "BC PROG,,PROG,\r\n\r\n\r\n";
  ZelResult result = RunWithFault({"PROG"}, {{"ZEL_FAULT_WRITE", "STDOUT:" + std::to_string(ownBytes.size())}});
  EXPECT_EQ(result.output, compileFailed + "\r\n");
  EXPECT_EQ(result.errors, stdoutFull);
  EXPECT_EQ(result.exitStatus, driverError);
  // The report lost on the console is still in the listing.
  EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\nPROG.LST\n");
  ExpectKeptFiles();
}

// A tool that leaves the standard output it shares with the driver
// non-blocking: the driver waits for room, as a blocking write would, and
// the report comes whole however slowly the reader takes it.
TEST_F(FaultOutputsTest, StandardOutputLeftNonBlockingByATool) {
  UseFaultyCompiler();
  BadSource();
  std::string listing;
  std::string report;
  for (int line = 1; line <= 300; ++line) {
    listing += " 0030   0001    PRINT (1\r\n               ^\a Expected: )\r\n";
    report += "C:\\WORK\\PROG.BAS (" + std::to_string(line) + ") Expected: )\r\n";
  }
  Environment tool = {{"FAULTY_NONBLOCK", "1"}, {"FAULTY_LISTING", Fixture("listing.bin", listing)}};
  // A pipe of one page, not read until the driver has filled it.
  RunningZel zel(RunOf({"PROG"}, tool), OutputPipe{false, 4096});
  zel.WaitUntilStuck();
  ZelResult result = zel.Finish();
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n\r\n" + report + "$BC_ERROR$\r\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.exitStatus, 2);
  ExpectKeptFiles();
}

TEST_F(FaultOutputsTest, WriteFailuresOnTheResponseFile) {
  GoodSource();
  struct Case {
    const char* name;
    Environment fault;
    std::string message;
  } cases[] = {
      {"disk full", {{"ZEL_FAULT_WRITE", "ZEL.$$$"}}, "Write error on ZEL.$$$: disk full (DOS error 39)"},
      {"disk full after a few bytes", {{"ZEL_FAULT_WRITE", "ZEL.$$$:10"}},
       "Write error on ZEL.$$$: disk full (DOS error 39)"},
      {"I/O error", {{"ZEL_FAULT_WRITE", "ZEL.$$$:0:5"}}, "Write error on ZEL.$$$: write fault (DOS error 29)"},
      {"late error at the close", {{"ZEL_FAULT_CLOSE", "ZEL.$$$"}},
       "Write error on ZEL.$$$: write fault (DOS error 29)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelResult result = RunWithFault({"PROG", "/B"}, c.fault);
    EXPECT_EQ(result.output, CompiledOk("PROG") + "\r\n" + c.message + "\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exitStatus, driverError);
    // The linker is not run; the response file stays, as after a failed link.
    EXPECT_EQ(Entries("C/WORK"), "PROG.BAS\nPROG.OBJ\nZEL.$$$\n");
  }
  ExpectKeptFiles();
}

TEST_F(FaultOutputsTest, WriteFailuresOnTheReportFile) {
  BadSource();
  struct Case {
    const char* fault;
    std::string error;
  } cases[] = {{"ZEL_FAULT_WRITE", "disk full (DOS error 39)"}, {"ZEL_FAULT_CLOSE", "write fault (DOS error 29)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ZelResult result = RunWithFault({"PROG", "/TERR.LOG"}, {{c.fault, "ERR.LOG"}});
    EXPECT_EQ(result.output, compileFailed + "\r\nWrite error on ERR.LOG: " + c.error + "\r\n");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK"), "ERR.LOG\nPROG.BAS\nPROG.LST\n");
  }
  ExpectKeptFiles();
}

TEST_F(FaultOutputsTest, ReadFailuresOnOpenFiles) {
  Keep("C/WORK/ZEL.CFG", "/O\r\n");
  Keep("C/WORK/PROG.BAS", "' $INCLUDE: 'DEFS.BI'\r\nPRINT (1\r\n");
  Keep("C/WORK/DEFS.BI", "DIM A\r\n");
  const std::string compiled =
      "BC PROG,,PROG,/O \r\n\r\n" + std::string(bcBanner) + "1 error(s) in PROG.BAS\r\n\r\n";
  struct Case {
    const char* file;
    std::string before;  // the console before the message
  } cases[] = {
      {"ZEL.CFG", ""},
      {"PROG.BAS", ""},
      {"PROG.LST", compiled},
      {"DEFS.BI", compiled},  // an include while its lines are counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ZelResult result = RunWithFault({"PROG"}, {{"ZEL_FAULT_READ", c.file}});
    EXPECT_EQ(result.output, c.before + "\r\nRead error on " + c.file + ": read fault (DOS error 30)\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_FALSE(Exists("C/WORK/PROG.OBJ"));
    EXPECT_FALSE(Exists("C/WORK/ZEL.$$$"));
  }
  ExpectKeptFiles();
}

// A read failure in the middle of the listing ends the run, and the report
// lines written before it are kept, in the report file too.
TEST_F(FaultOutputsTest, AReadFailureInTheListingKeepsTheReportSoFar) {
  std::string source;
  for (int i = 0; i < 100; ++i) source += "PRINT (" + std::to_string(i) + "\r\n";
  Keep("C/WORK/PROG.BAS", source);
  // The listing's first 4096 bytes are read, the next read fails: the
  // report holds a line for each error line complete in those bytes.
  const Environment fault = {{"ZEL_FAULT_READ", "PROG.LST:4096"}};
  const std::string compiled = "BC PROG,,PROG,\r\n\r\n" + std::string(bcBanner) + "100 error(s) in PROG.BAS\r\n";
  const std::string message = "\r\nRead error on PROG.LST: read fault (DOS error 30)\r\n";
  auto reportSoFar = [this] {
    std::string readable = Read("C/WORK/PROG.LST").substr(0, 4096);
    readable = readable.substr(0, readable.rfind("\r\n") + 2);
    long errors = std::count(readable.begin(), readable.end(), '\a');
    EXPECT_GT(errors, 10);
    EXPECT_LT(errors, 100);
    std::string report;
    for (long line = 1; line <= errors; ++line) {
      report += "C:\\WORK\\PROG.BAS (" + std::to_string(line) + ") Expected: )\r\n";
    }
    return report;
  };

  ZelResult result = RunWithFault({"PROG", "/TERR.LOG"}, fault);
  EXPECT_EQ(result.output, compiled + message);
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(Read("C/WORK/ERR.LOG"), reportSoFar());

  result = RunWithFault({"PROG"}, fault);
  EXPECT_EQ(result.output, compiled + "\r\n" + reportSoFar() + message);
  EXPECT_EQ(result.exitStatus, driverError);
  ExpectKeptFiles();
}

}  // namespace
}  // namespace e2e
}  // namespace zel
