// The leading block of a BASIC source and the $USES / $OPTION texts in it.
#include "driver/source_metacommands.h"

#include <gtest/gtest.h>

#include <string>

#include "support/driver_test_fixture.h"

namespace zel {
namespace testing {
namespace {

class MetacommandScanTest : public DriverTest {
 protected:
  // Scans WORK\PROG.BAS holding `source` and gives the compile options.
  std::string OptionsAfter(const std::string& source) {
    File("WORK/PROG.BAS", source);
    driverState.compileOptions.Clear();
    ScanMetacommands("PROG.BAS");
    return TextOf(driverState.compileOptions);
  }
};

TEST_F(MetacommandScanTest, LeadingBlockAndKeywords) {
  struct Case {
    const char* name;
    std::string source;
    const char* options;
  } cases[] = {
      {"empty file", "", ""},
      {"comment line", "' $OPTION /O\r\n", "/O "},
      {"REM and lower case", "rem $option /o\r\n", "/O "},
      {"blank lines and DIM keep the block", "\r\n   \r\nDIM A\r\nDEFINT A-Z\r\n' $OPTION /E\r\n", "/E "},
      {"tab before a comment is dropped", "\t' $OPTION /E\r\n", "/E "},
      {"the line that ends the block is searched", "PRINT \"$OPTION /Q\"\r\n' $OPTION /E\r\n", "/Q\" "},
      {"after the block nothing counts", "CLS\r\n' $OPTION /E\r\n", ""},
      {"lead byte ends the block", "\x81\x40 $OPTION /K\r\n' $OPTION /E\r\n", "/K "},
      // Both act, $USES first; "#" keeps each from scanning the other.
      {"both keywords, $USES first", "' $OPTION /O # $USES /E\r\n", "/E /O "},
      {"a comment token ends the text", "' $OPTION /O # /E\r\n", "/O "},
      {"lone LF and Ctrl-Z", "' $OPTION /O\n' $OPTION /E\x1a' $OPTION /X\r\n", "/O /E "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OptionsAfter(c.source), c.options);
  }
}

TEST_F(MetacommandScanTest, AKeywordInsideALongerWordHandsOnTheRest) {
  // "$OPTIONS /X" hands on "S /X", and S is taken for a source.
  EndOfRun end = CatchEnd([this] { OptionsAfter("' $OPTIONS /X\r\n"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't find : S.BAS\r\n");
}

TEST_F(MetacommandScanTest, UsesAddsSourcesFromThisDirectory) {
  File("WORK/UTIL.BAS");
  File("WORK/PROG.BAS", "' $USES UTIL PROG\r\n");
  ScanMetacommands("PROG.BAS");
  EXPECT_EQ(Sources(), std::vector<std::string>({"C:\\WORK\\UTIL.BAS", "C:\\WORK\\PROG.BAS"}));
}

TEST_F(MetacommandScanTest, ALongLineKeepsItsFirst255Bytes) {
  // A 300-byte line: its first 255 bytes end with "/O2X", the rest is
  // skipped, and the next line is scanned.
  std::string line = "'" + std::string(240, ' ') + "$OPTION /O/O2" + std::string(46, 'X');
  ASSERT_EQ(line.size(), 300u);
  EXPECT_EQ(OptionsAfter(line + "\r\n' $OPTION /E\r\n"), "/O /O2X /E ");
}

TEST_F(MetacommandScanTest, AMissingSourceEndsTheRun) {
  EndOfRun end = CatchEnd([] { ScanMetacommands("NONE.BAS"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't read : NONE.BAS\r\n");
}

}  // namespace
}  // namespace testing
}  // namespace zel
