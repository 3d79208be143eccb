// Files the driver writes, when writing fails: the error report in a
// directory that does not exist, new files in a directory that refuses
// them, standard output to a full device or closed, and (through the fault
// library) a disk that fills, a close that fails and reads that fail on
// files already open. Every input/output failure ends the run at once with
// a message that names the file and the error, status 16; when standard
// output itself fails, the message goes to standard error.
#include <sys/stat.h>
#include <unistd.h>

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

// The driver writes only inside the mapped drives: a response file or a
// report that is a link out of every drive, or lies in a directory that is
// one, is refused as a file DOS cannot create, and the file outside stays
// as it was (nor is one made there). Links inside the drives are followed.
TEST_F(FaultOutputsTest, WritesNeverLeaveTheDrives) {
  dir_.MakeDirectory("OUT");
  Keep("OUT/VICTIM.TXT", "not the driver's\r\n");
  const std::string victim = dir_.Host("OUT/VICTIM.TXT");
  struct Case {
    const char* name;
    const char* link;    // below C/WORK
    std::string target;  // where it points
    std::vector<std::string> arguments;
    bool badSource;
    std::string output;
  } cases[] = {
      {"response file", "ZEL.$$$", victim, {"PROG"}, false, CompiledOk("PROG") + "\r\nUnable to open tempfile\r\n"},
      {"response file, dangling", "ZEL.$$$", dir_.Host("OUT/NEW.TXT"), {"PROG"}, false,
       CompiledOk("PROG") + "\r\nUnable to open tempfile\r\n"},
      {"report", "ERR.LOG", victim, {"PROG", "/TERR.LOG"}, true, compileFailed + "Can't open : ERR.LOG\r\n"},
      {"report in a directory", "OUTDIR", dir_.Host("OUT"), {"PROG", "/TOUTDIR\\VICTIM.TXT"}, true,
       compileFailed + "Can't open : OUTDIR\\VICTIM.TXT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.badSource ? BadSource() : GoodSource();
    const std::string link = dir_.Host(std::string("C/WORK/") + c.link);
    ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
    ZelResult result = Run(c.arguments);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("OUT"), "VICTIM.TXT\n");
    struct stat info;
    EXPECT_EQ(lstat(link.c_str(), &info), 0);  // the link stays too
    remove(link.c_str());
    remove(dir_.Host("C/WORK/PROG.OBJ").c_str());
    remove(dir_.Host("C/WORK/PROG.LST").c_str());
    ExpectKeptFiles();
  }

  // A source in a directory linked out of the drives is read and built
  // there by the tools, but the driver removes nothing there.
  Keep("OUT/PROG.BAS", "PRINT \"Hi\"\r\n");
  ASSERT_EQ(symlink(dir_.Host("OUT").c_str(), dir_.Host("C/WORK/OUTDIR").c_str()), 0);
  ZelResult result = Run({"OUTDIR\\PROG", "/C"});
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n" + std::string(bcBanner) + "0 error(s) in PROG.BAS\r\n\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Entries("OUT"), "PROG.BAS\nPROG.LST\nPROG.OBJ\nVICTIM.TXT\n");
  remove(dir_.Host("C/WORK/OUTDIR").c_str());

  // A link to a file on a drive is written through, and removed as the
  // response file after the link.
  GoodSource();
  dir_.WriteFile("C/WORK/REAL.TMP", "");
  ASSERT_EQ(symlink(dir_.Host("C/WORK/REAL.TMP").c_str(), dir_.Host("C/WORK/ZEL.$$$").c_str()), 0);
  result = Run({"PROG"});
  EXPECT_EQ(result.output, CompiledOk("PROG") + LinkedOk());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Read("C/WORK/REAL.TMP"), Lines({"C:\\WORK\\PROG", "C:\\WORK\\PROG", "NUL", ";"}));
  EXPECT_FALSE(Exists("C/WORK/ZEL.$$$"));
  ExpectKeptFiles();
}

// A FIFO or a device where the driver writes a file would block it for
// ever or never hold the file: it is refused like a file DOS cannot create.
TEST_F(FaultOutputsTest, AResponseFileOrReportThatIsNoPlainFileIsRefused) {
  struct Case {
    const char* name;
    const char* entry;  // below C/WORK
    const char* device;  // a link to this host device, or a FIFO when null
    bool report;
  } cases[] = {
      {"FIFO as the response file", "ZEL.$$$", nullptr, false},
      {"FIFO as the report", "ERR.LOG", nullptr, true},
      {"device as the response file", "ZEL.$$$", "/dev/null", false},
      {"device as the report", "ERR.LOG", "/dev/zero", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.report ? BadSource() : GoodSource();
    const std::string entry = dir_.Host(std::string("C/WORK/") + c.entry);
    ASSERT_EQ(c.device == nullptr ? mkfifo(entry.c_str(), 0644) : symlink(c.device, entry.c_str()), 0);
    // The host root is a drive too, so that the device lies on one.
    ZelResult result = Run({"PROG", "/TERR.LOG"}, {{"ZEL_DRIVES", "C=" + dir_.Host("C") + ";Z=/"}});
    EXPECT_EQ(result.output, c.report ? compileFailed + "Can't open : ERR.LOG\r\n"
                                      : CompiledOk("PROG") + "\r\nUnable to open tempfile\r\n");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(result.signal, 0);
    remove(entry.c_str());
    remove(dir_.Host("C/WORK/PROG.OBJ").c_str());
    remove(dir_.Host("C/WORK/PROG.LST").c_str());
    ExpectKeptFiles();
  }
}

// DOS's device names stand for its devices in every directory and with
// any extension, never for host files: NUL takes the report, CON shows it
// on the console, and a port with nothing behind it is not ready.
TEST_F(FaultOutputsTest, AReportNamedLikeADosDevice) {
  BadSource();
  Keep("C/WORK/NUL", "a host file of that name\r\n");
  dir_.MakeDirectory("C/WORK/SUB");
  const std::string report = "C:\\WORK\\PROG.BAS (1) Expected: )\r\n";
  const std::string marked = compileFailed + "$BC_ERROR$\r\n";
  struct Case {
    const char* name;
    std::string output;
    int status;
  } cases[] = {
      {"NUL", marked, 2},
      {"nul.txt", marked, 2},
      {"SUB\\NUL.LOG", marked, 2},
      {"NOSUCH\\NUL", compileFailed + "Can't open : NOSUCH\\NUL\r\n", driverError},
      {"CON", compileFailed + report + "$BC_ERROR$\r\n", 2},
      {"PRN", compileFailed + "Can't open : PRN\r\n", driverError},
      {"AUX.LOG", compileFailed + "Can't open : AUX.LOG\r\n", driverError},
      {"COM1", compileFailed + "Can't open : COM1\r\n", driverError},
      {"LPT3", compileFailed + "Can't open : LPT3\r\n", driverError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZelResult result = Run({"PROG", std::string("/T") + c.name});
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(Entries("C/WORK"), "NUL\nPROG.BAS\nPROG.LST\nSUB\n");
    EXPECT_EQ(Entries("C/WORK/SUB"), "");
    ExpectKeptFiles();
  }
}

// The report is refused whatever other name leads to a file it is made
// from: a name DOS shortens, a long directory name, a second drive on the
// same directory, a hard link, a symbolic link, and an include file of the
// failing source (which would be emptied before its lines are counted).
TEST_F(FaultOutputsTest, AReportUnderAnotherNameOfAFileItReads) {
  dir_.MakeDirectory("C/WORK/PROJECTS");
  Keep("C/WORK/PROJECTS/ABCDEFGH.BAS", "' $INCLUDE: 'GREET.BI'\r\nPRINT (1\r\n");
  Keep("C/WORK/PROJECTS/GREET.BI", "PRINT 2\r\n");
  ASSERT_EQ(link(dir_.Host("C/WORK/PROJECTS/ABCDEFGH.BAS").c_str(), dir_.Host("C/WORK/PROJECTS/HARD.BAS").c_str()), 0);
  ASSERT_EQ(symlink("ABCDEFGH.LST", dir_.Host("C/WORK/PROJECTS/SOFT.LOG").c_str()), 0);
  const std::string compiled = "BC ABCDEFGH,,ABCDEFGH,\r\n\r\n" + std::string(bcBanner) + "1 error(s) in ABCDEFGH.BAS\r\n";
  const Environment twoDrives = {{"ZEL_DRIVES", "C=" + dir_.Host("C") + ";D=" + dir_.Host("C/WORK/PROJECTS")}};
  struct Case {
    const char* report;  // relative names are in the source's directory
    Environment drives;
  } cases[] = {
      {"ABCDEFGH.BASX", {}},
      {"ABCDEFGHIJ.BAS", {}},
      {"ABCDEFGHIJKL.LST", {}},
      {"C:\\WORK\\PROJECTSXYZ\\ABCDEFGH.BAS", {}},
      {"D:\\ABCDEFGH.LST", twoDrives},
      {"HARD.BAS", {}},
      {"SOFT.LOG", {}},
      {"GREET.BI", {}},
      {"D:\\GREET.BI", twoDrives},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ZelResult result = Run({"PROJECTS\\ABCDEFGH", std::string("/T") + c.report}, c.drives);
    EXPECT_EQ(result.output, compiled + "Can't open : " + c.report + "\r\n");
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK/PROJECTS"), "ABCDEFGH.BAS\nABCDEFGH.LST\nGREET.BI\nHARD.BAS\nSOFT.LOG\n");
    EXPECT_NE(Read("C/WORK/PROJECTS/ABCDEFGH.LST").find("\a Expected: )"), std::string::npos);
    ExpectKeptFiles();
  }
  // Any other file is replaced, and the report names the right lines.
  Keep("C/WORK/PROJECTS/OTHER.BI", "PRINT 3\r\n");
  ZelResult result = Run({"PROJECTS\\ABCDEFGH", "/TERR.LOG"});
  EXPECT_EQ(result.output, compiled + "$BC_ERROR$\r\n");
  EXPECT_EQ(Read("C/WORK/PROJECTS/ERR.LOG"), "C:\\WORK\\PROJECTS\\ABCDEFGH.BAS (2) Expected: )\r\n");
  dir_.WriteFile("C/WORK/PROJECTS/ERR.LOG", "old report");
  result = Run({"PROJECTS\\ABCDEFGH", "/TERR.LOG"});
  EXPECT_EQ(Read("C/WORK/PROJECTS/ERR.LOG"), "C:\\WORK\\PROJECTS\\ABCDEFGH.BAS (2) Expected: )\r\n");
  ExpectKeptFiles();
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
