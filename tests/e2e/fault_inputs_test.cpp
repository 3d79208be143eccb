// Files that other programs wrote, as the driver meets them: sources,
// listings and ZEL.CFG with odd bytes and line ends, files it may not read,
// a configuration that is a directory, listings that end inside an include
// or nest includes without end.
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

#include "e2e/fault_fixture.h"

namespace zel {
namespace e2e {
namespace {

const std::string crlf = "\r\n";
const std::string megabyte(1 << 20, 'x');

// Bytes drawn at random (always the same ones), none of them in `without`.
std::string Garbage(size_t size, const std::string& without) {
  std::mt19937 random(20240611);
  std::string bytes;
  while (bytes.size() < size) {
    char byte = static_cast<char>(random() & 0xFF);
    if (without.find(byte) == std::string::npos) bytes += byte;
  }
  return bytes;
}

// A listed source line: a 16-column header, then the text.
std::string Listed(int number, const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(number >> shift) & 15];
  return " 0030   " + hex + "    " + text;
}
// An error line of the listing: the message after a BEL.
std::string Error(const std::string& message) { return std::string(15, ' ') + "^\a " + message; }

const std::string bcFailed = "BC PROG,,PROG,\r\n\r\n\r\n";  // echo, empty line, no output, empty line
std::string Reported(int line, const std::string& message) {
  return "C:\\WORK\\PROG.BAS (" + std::to_string(line) + ") " + message + crlf;
}

class FaultInputsTest : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    Keep("C/WORK/A.OBJ", "ZELOBJ A\n");
    Keep("C/WORK/B.OBJ", "ZELOBJ B\n");
  }
  Environment LinkCopy() const { return {{"STANDIN_LINK_COPY", dir_.Host("response.txt")}}; }
};

TEST_F(FaultInputsTest, OddBytesInASourceAreReadByTheLineRules) {
  struct Case {
    const char* name;
    std::string source;
    std::string objects;  // the object lines of the response file
  } cases[] = {
      // Leading NUL bytes are dropped, a NUL separates tokens, and one
      // inside a keyword hides it.
      {"NUL bytes", std::string("\0\0' $USES A.OBJ\0B.OBJ\r\n' $US\0ES NOPE.OBJ\r\nPRINT 1\r\n", 48),
       "C:\\WORK\\PROG +\r\nC:\\WORK\\A +\r\nC:\\WORK\\B\r\n"},
      {"lone CR", "' $USES A.OBJ\r' $USES B.OBJ\rPRINT 1\r",
       "C:\\WORK\\PROG +\r\nC:\\WORK\\A +\r\nC:\\WORK\\B\r\n"},
      {"lone LF", "' $USES A.OBJ\n' $USES B.OBJ\nPRINT 1\n",
       "C:\\WORK\\PROG +\r\nC:\\WORK\\A +\r\nC:\\WORK\\B\r\n"},
      {"Ctrl-Z between lines", "' $USES A.OBJ\r\n\x1a' $USES B.OBJ\r\nPRINT 1\r\n",
       "C:\\WORK\\PROG +\r\nC:\\WORK\\A\r\n"},
      {"Ctrl-Z inside a line", "' $USES A.OBJ\x1a B.OBJ\r\n", "C:\\WORK\\PROG +\r\nC:\\WORK\\A\r\n"},
      {"a megabyte on one line", "' $USES A.OBJ #" + megabyte + "\r\n' $USES B.OBJ\r\n",
       "C:\\WORK\\PROG +\r\nC:\\WORK\\A +\r\nC:\\WORK\\B\r\n"},
      {"a megabyte without a line end", "' $USES A.OBJ " + std::string(1 << 20, ' '),
       "C:\\WORK\\PROG +\r\nC:\\WORK\\A\r\n"},
      // Garbage after the first line: every byte but those that would make
      // it a metacommand or a statement the stand-in compiler refuses.
      {"binary garbage", "' $USES A.OBJ\r\n" + Garbage(64 * 1024, "$()\""), "C:\\WORK\\PROG +\r\nC:\\WORK\\A\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keep("C/WORK/PROG.BAS", c.source);
    ZelResult result = Run({"PROG", "/B"}, LinkCopy());
    EXPECT_EQ(result.output, CompiledOk("PROG") + LinkedOk());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(Read("response.txt"), c.objects + "C:\\WORK\\PROG\r\nNUL\r\n;\r\n");
    EXPECT_FALSE(Exists("C/WORK/PROG.LST"));
    EXPECT_FALSE(Exists("C/WORK/ZEL.$$$"));
    ExpectKeptFiles();
  }
}

TEST_F(FaultInputsTest, OddBytesInAListingAreReadByTheLineRules) {
  UseFaultyCompiler();
  Keep("C/WORK/PROG.BAS", "PRINT 1\r\n");
  const std::string message(237, 'm');  // what a 255-byte error line holds after its BEL
  const std::string noBlankNoBel = std::string(" \a\x1a", 3);
  struct Case {
    const char* name;
    std::string listing;
    std::string report;
  } cases[] = {
      {"NUL bytes", Listed(1, "PRINT 1") + crlf + std::string(" \0\0\0\0   0002    PRINT 2\r\n", 26) +
                        Error(std::string("Bad\0byte", 8)) + crlf,
       Reported(2, std::string("Bad\0byte", 8))},
      {"lone CR", Listed(1, "A") + "\r" + Error("One") + "\r" + Listed(2, "B") + "\r" + Error("Two") + "\r",
       Reported(1, "One") + Reported(2, "Two")},
      {"lone LF", Listed(1, "A") + "\n" + Error("One") + "\n" + Listed(2, "B") + "\n" + Error("Two"),
       Reported(1, "One") + Reported(2, "Two")},
      {"Ctrl-Z", Listed(1, "A") + crlf + Error("Seen") + crlf + "\x1a" + Listed(2, "B") + crlf + Error("Hidden"),
       Reported(1, "Seen")},
      {"a megabyte on one line",
       Listed(1, "A") + crlf + Error(std::string(1 << 20, 'm')) + crlf + Listed(2, megabyte) + crlf + Error("After"),
       Reported(1, message) + Reported(2, "After")},
      // Garbage with no blank (so no line of it is a listed source line),
      // no BEL and no Ctrl-Z: nothing of it is reported, and the listing is
      // read through to the line after it.
      {"binary garbage", Garbage(64 * 1024, noBlankNoBel) + crlf + Listed(1, "A") + crlf + Error("End"),
       Reported(1, "End")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keep("C/WORK/PROG.OBJ", "old object");
    ZelResult result = Run({"PROG", "/B"}, {{"FAULTY_LISTING", Fixture("listing.bin", c.listing)}});
    EXPECT_EQ(result.output, bcFailed + c.report + "$BC_ERROR$\r\n");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.errors, "");
    kept_.erase("C/WORK/PROG.OBJ");
    EXPECT_FALSE(Exists("C/WORK/PROG.OBJ"));  // a failed compile leaves no object
    EXPECT_EQ(Read("C/WORK/PROG.LST"), c.listing);
    ExpectKeptFiles();
  }
}

TEST_F(FaultInputsTest, OddBytesInTheConfigurationAreReadByTheLineRules) {
  struct Case {
    const char* name;
    std::string config;
    bool both;  // A and B named, or only A
  } cases[] = {
      {"NUL bytes", std::string("A.OBJ\0B.OBJ\0\r\n", 14), true},
      {"lone CR", "A.OBJ\rB.OBJ\r", true},
      {"lone LF", "A.OBJ\nB.OBJ", true},
      {"Ctrl-Z", "A.OBJ\r\n\x1a" "B.OBJ\r\n", false},
      {"a megabyte on one line", "A.OBJ #" + megabyte + "\r\nB.OBJ\r\n", true},
      // Comment lines of garbage (any byte but the line ends and Ctrl-Z).
      {"binary garbage in comments", "# " + Garbage(200, "\r\n\x1a") + "\r\nA.OBJ\r\n# " +
                                          Garbage(300, "\r\n\x1a") + "\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keep("C/WORK/ZEL.CFG", c.config);
    ZelResult result = Run({}, LinkCopy());
    EXPECT_EQ(result.output, LinkedOk());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(Read("response.txt"), c.both ? Lines({"C:\\WORK\\A +", "C:\\WORK\\B", "C:\\WORK\\A", "NUL", ";"})
                                           : Lines({"C:\\WORK\\A", "C:\\WORK\\A", "NUL", ";"}));
    ExpectKeptFiles();
  }
}

TEST_F(FaultInputsTest, AConfigurationOfGarbageEndsWithAMessage) {
  for (unsigned part = 0; part < 4; ++part) {
    SCOPED_TRACE(part);
    Keep("C/WORK/ZEL.CFG", Garbage(4096 * (part + 1), "").substr(4096 * part));
    ZelResult result = Run({});
    // Whatever the scanner made of it, the run ends with one of the
    // driver's own messages, never a crash.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, driverError);
    // Standard error holds at most the hint of the driver's message.
    EXPECT_TRUE(result.errors.empty() ||
                (result.errors.compare(0, 5, "zel: ") == 0 && result.errors.find('\n') == result.errors.size() - 1))
        << result.errors;
    bool usage = result.output == usageText;
    bool message = result.output.compare(0, 2, crlf) == 0 && result.output.find(crlf, 2) == result.output.size() - 2;
    EXPECT_TRUE(usage || message) << result.output;
    ExpectKeptFiles();
  }
}

// A DOS path of `length` bytes below C:\ ("C:\DDDDDDDD\D..."): host
// directories of up to 8 bytes each.
std::string DeepDosPath(size_t length, char letter) {
  std::string path = "C:";
  while (path.size() < length) {
    size_t room = length - path.size() - 1;  // after the backslash
    path += "\\" + std::string(room > 8 ? (room == 9 ? 7 : 8) : room, letter);
  }
  return path;
}
std::string HostOf(std::string dosPath) {
  std::string host = dosPath.substr(2);
  for (char& c : host) c = c == '\\' ? '/' : c;
  return "C" + host;
}

// A path longer than DOS allows is never cut into another one: a source
// whose directory part passes 67 bytes is not found (the directory its cut
// would name is left alone), and the driver refuses to start in a
// directory deeper than DOS's 66 bytes.
TEST_F(FaultInputsTest, PathsLongerThanDosAllowsAreNeverCut) {
  const std::string deep = DeepDosPath(66, 'D');  // the deepest directory DOS can hold
  const std::string cut = deep + "\\A";      // 68 bytes with its backslash
  dir_.MakeDirectory(HostOf(cut + "B"));
  dir_.MakeDirectory(HostOf(cut));
  Keep(HostOf(cut + "B") + "/P.BAS", "PRINT 1\r\n");
  Keep(HostOf(cut) + "/P.BAS", "PRINT 2\r\n");  // where the cut path leads
  Keep(HostOf(cut) + "/P.LST", "its listing\r\n");
  ZelResult result = Run({cut + "B\\P"});
  EXPECT_EQ(result.output, "\r\nCan't find : " + cut + "B\\P.BAS\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(Entries(HostOf(cut)), "P.BAS\nP.LST\n");

  struct Case {
    size_t length;  // of the start directory's DOS name
    bool started;
  } cases[] = {{66, true}, {67, false}, {72, false}, {79, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string start = DeepDosPath(c.length, 'S');
    dir_.MakeDirectory(HostOf(start));
    result = Run({}, {}, HostOf(start));
    EXPECT_EQ(result.output, c.started ? std::string(usageText) : std::string());
    if (!c.started) {
      EXPECT_EQ(result.errors, "zel: The working directory " + dir_.Host(HostOf(start)) + " is " + start +
                                   " to DOS, longer than the 66 bytes DOS allows (see ZEL_DRIVES)\n");
    }
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries(HostOf(start)), "");
  }
  ExpectKeptFiles();
}

// A file name on the command line longer than DOS allows is refused, never
// cut into the name of another file: a report cut to KEEP.TXT would empty
// it, a source cut to PROG.BAS would be built and its listing erased.
TEST_F(FaultInputsTest, FileNamesLongerThanDosAllowsAreRefused) {
  std::string loop;
  for (int i = 0; i < 14; ++i) loop += "\\A\\..";  // 70 bytes that name nothing more
  Keep("C/WORK/KEEP.TXT", "kept\r\n");
  Keep("C/WORK/PROG.BAS", "X = ' BC-ERROR: Expected: expression\r\n");
  Keep("C/WORK/DDDDDDDD.BA", "PRINT 1\r\n");
  const std::string reportKept = "KEEP.TXT" + loop;  // the first 78 bytes of the name
  const std::string hint = " is longer than the 79 bytes a DOS name may have (it is shown as far as it was kept): "
                           "DOS has no such name, and it is never cut into another one\n";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string output;
    std::string shown;  // the name in the hint
  } cases[] = {
      {"a report", {"PROG", "/T" + reportKept + "\\..\\NEW.TXT"}, "\r\nCan't open : " + reportKept + "\r\n",
       reportKept},
      {"a source of 80 bytes", {"PROG.BAS" + loop + "\\."}, "\r\nCan't find : PROG.BAS" + loop + "\\.\r\n",
       "PROG.BAS" + loop + "\\."},
      {"a source", {"PROG.BAS" + loop + "\\..\\NEW.BAS"}, "\r\nCan't find : PROG.BAS" + loop + "\\.\r\n",
       "PROG.BAS" + loop + "\\."},
      // 76 bytes and ".BAS" cut to 79 would be DDDDDDDD.BA, as DOS shortens.
      {"a source with .BAS added", {std::string(76, 'D')}, "\r\nCan't find : " + std::string(76, 'D') + ".BAS\r\n",
       std::string(76, 'D') + ".BAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZelResult result = Run(c.arguments);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, "zel: the name " + c.shown + hint);
    EXPECT_EQ(result.exitStatus, driverError);
    EXPECT_EQ(Entries("C/WORK"), "A.OBJ\nB.OBJ\nDDDDDDDD.BA\nKEEP.TXT\nPROG.BAS\n");
  }
  ExpectKeptFiles();
}

// File dates that DOS cannot stamp (before 1980, after 2107) count as its
// first and last stamps: an edited source dated past 2107 is newer than
// its object, and an object dated so is newer than every source.
TEST_F(FaultInputsTest, DatesOutsideDosTimesKeepTheirOrder) {
  const long long in1975 = 170856000, in2024 = 1717243200, in2150 = 5693371200, in2200 = 7271208000;
  struct Case {
    const char* name;
    long long source, object;
    bool compiled;
  } cases[] = {
      {"source after 2107", in2200, in2024, true},
      {"object after 2107", in2024, in2200, false},
      {"source before 1980", in1975, in2024, false},
      {"both after 2107: equal stamps", in2150, in2200, true},
  };
  Keep("C/WORK/PROG.BAS", "PRINT 1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("C/WORK/PROG.OBJ", "ZELOBJ PROG\n");
    ASSERT_TRUE(dir_.SetModificationTime("C/WORK/PROG.BAS", c.source));
    ASSERT_TRUE(dir_.SetModificationTime("C/WORK/PROG.OBJ", c.object));
    ZelResult result = Run({"PROG", "/C"});
    EXPECT_EQ(result.output, c.compiled ? CompiledOk("PROG") : "");
    EXPECT_EQ(result.exitStatus, 0);
  }
  ExpectKeptFiles();
}

// The host layer refuses a file whose owner may not read it, also when the
// driver runs as root, who could read it all the same.
TEST_F(FaultInputsTest, ASourceTheOwnerMayNotReadIsRefused) {
  Keep("C/WORK/PROG.BAS", "PRINT 1\r\n");
  chmod(dir_.Host("C/WORK/PROG.BAS").c_str(), 0044);
  ZelResult result = Run({"PROG"});
  EXPECT_EQ(result.output, "\r\nCan't read : PROG.BAS\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(Entries("C/WORK"), "A.OBJ\nB.OBJ\nPROG.BAS\n");
  struct stat info;
  ASSERT_EQ(stat(dir_.Host("C/WORK/PROG.BAS").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0044u);
  chmod(dir_.Host("C/WORK/PROG.BAS").c_str(), 0644);
  ExpectKeptFiles();
}

TEST_F(FaultInputsTest, AListingTheOwnerMayNotReadIsRefused) {
  UseFaultyCompiler();
  Keep("C/WORK/PROG.BAS", "PRINT 1\r\n");
  Environment tool = {{"FAULTY_LISTING", Fixture("listing.bin", Listed(1, "A") + crlf + Error("E") + crlf)},
                      {"FAULTY_LISTING_MODE", "044"}};
  ZelResult result = Run({"PROG"}, tool);
  EXPECT_EQ(result.output, bcFailed + "Can't read : PROG.LST\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  // To a report file: the report is made, and stays empty.
  result = Run({"PROG", "/TERR.LOG"}, tool);
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\nCan't read : PROG.LST\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(Read("C/WORK/ERR.LOG"), "");
  EXPECT_EQ(Entries("C/WORK"), "A.OBJ\nB.OBJ\nERR.LOG\nPROG.BAS\nPROG.LST\n");
  ExpectKeptFiles();
}

TEST_F(FaultInputsTest, AConfigurationThatCannotBeReadIsNoConfiguration) {
  // A directory named ZEL.CFG, and a ZEL.CFG its owner may not read.
  dir_.MakeDirectory("C/WORK/ZEL.CFG");
  Keep("C/WORK/ZEL.CFG/KEEP.ME", "inside\r\n");
  ZelResult result = Run({});
  EXPECT_EQ(result.output, usageText);
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(result.errors, "");
  ExpectKeptFiles();

  dir_.MakeDirectory("C/SUB");
  Keep("C/SUB/ZEL.CFG", "A.OBJ\r\n");
  chmod(dir_.Host("C/SUB/ZEL.CFG").c_str(), 0);
  result = Run({}, {}, "C/SUB");
  EXPECT_EQ(result.output, usageText);
  EXPECT_EQ(result.exitStatus, driverError);
  chmod(dir_.Host("C/SUB/ZEL.CFG").c_str(), 0644);
  ExpectKeptFiles();
}

// The driver reads only plain files: a source, an include met by the date
// check, ZEL.CFG or a listing that is a link to a host device (which would
// be read for ever) is refused as a FIFO is, with the same message.
TEST_F(FaultInputsTest, InputsThatAreNoPlainFilesAreRefusedAsFifosAre) {
  struct Case {
    const char* what;
    const char* entry;  // made a FIFO, then a link to /dev/zero
    bool faultyCompiler;
    std::string output;
    int status;
  } cases[] = {
      {"the source", "PROG.BAS", false, "\r\nCan't read : PROG.BAS\r\n", driverError},
      {"an include of the date check", "DEFS.BI", false, "", 0},
      {"the configuration", "ZEL.CFG", false, "", 0},
      {"the listing", "PROG.LST", true, bcFailed + "Can't read : PROG.LST\r\n", driverError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool fifo : {true, false}) {
      SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
      if (c.faultyCompiler) UseFaultyCompiler();
      dir_.WriteFile("C/WORK/PROG.BAS", "' $INCLUDE: 'DEFS.BI'\r\nPRINT 1\r\n");
      dir_.WriteFile("C/WORK/DEFS.BI", "CONST A = 1\r\n");
      remove(dir_.Host("C/WORK/PROG.OBJ").c_str());
      if (!c.faultyCompiler) dir_.WriteFile("C/WORK/PROG.OBJ", "ZELOBJ PROG\n");  // newer than the source
      ASSERT_TRUE(dir_.SetModificationTime("C/WORK/PROG.BAS", 1700000000));
      ASSERT_TRUE(dir_.SetModificationTime("C/WORK/DEFS.BI", 1700000000));
      std::string entry = dir_.Host("C/WORK/" + std::string(c.entry));
      remove(entry.c_str());
      ASSERT_EQ(fifo ? mkfifo(entry.c_str(), 0644) : symlink("/dev/zero", entry.c_str()), 0);
      ZelResult result = Run({"PROG", "/C"});
      // An include that cannot be read makes the source out of date.
      std::string output = c.output.empty() && std::string(c.entry) == "DEFS.BI" ? CompiledOk("PROG") : c.output;
      EXPECT_EQ(result.output, output);
      EXPECT_EQ(result.exitStatus, c.status);
      remove(entry.c_str());
      dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "C/BIN/BC.EXE");
    }
  }
}

TEST_F(FaultInputsTest, AListingThatEndsInsideAnIncludedFile) {
  Keep("C/WORK/PROG.BAS", "PRINT (1\r\n' $INCLUDE: 'DEFS.BI'\r\n");
  Keep("C/WORK/DEFS.BI", "DIM A\r\n' BC-ERROR: Duplicate definition\r\nDIM B\r\n");
  ZelResult result = Run({"PROG"});
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n" + std::string(bcBanner) + "2 error(s) in PROG.BAS\r\n\r\n" +
                               Reported(1, "Expected: )") + "C:\\WORK\\DEFS.BI (2) Duplicate definition\r\n" +
                               "$BC_ERROR$\r\n");
  EXPECT_EQ(result.exitStatus, 2);

  // A listing cut short inside the include: the report ends there too.
  UseFaultyCompiler();
  std::string listing = Listed(1, "PRINT 1") + crlf + Listed(2, "' $INCLUDE: 'DEFS.BI'") + crlf +
                        Listed(3, "DIM A") + crlf + Error("Cut short");
  result = Run({"PROG"}, {{"FAULTY_LISTING", Fixture("listing.bin", listing)}});
  EXPECT_EQ(result.output, bcFailed + "C:\\WORK\\DEFS.BI (1) Cut short\r\n$BC_ERROR$\r\n");
  EXPECT_EQ(result.exitStatus, 2);
  ExpectKeptFiles();
}

TEST_F(FaultInputsTest, AnIncludeThatIncludesItselfStopsTheReport) {
  Keep("C/WORK/PROG.BAS", "' $INCLUDE: 'SELF.BI'\r\nPRINT 1\r\n");
  Keep("C/WORK/SELF.BI", "' BC-ERROR: Again\r\n' $INCLUDE: 'SELF.BI'\r\n");
  ZelResult result = Run({"PROG"});
  std::string again;
  for (int i = 0; i < 5; ++i) again += "C:\\WORK\\SELF.BI (1) Again\r\n";
  const std::string compiled = "BC PROG,,PROG,\r\n\r\n" + std::string(bcBanner) + "9 error(s) in PROG.BAS\r\n";
  // Five levels of it are followed; the sixth stops the run, with no marker.
  EXPECT_EQ(result.output, compiled + "\r\n" + again + "STACK OVERFLOW\r\n");
  EXPECT_EQ(result.exitStatus, driverError);

  // To a report file: the lines written before the stop are kept.
  result = Run({"PROG", "/TERR.LOG"});
  EXPECT_EQ(result.output, compiled + "STACK OVERFLOW\r\n");
  EXPECT_EQ(result.exitStatus, driverError);
  EXPECT_EQ(Read("C/WORK/ERR.LOG"), again);
  ExpectKeptFiles();
}

}  // namespace
}  // namespace e2e
}  // namespace zel
