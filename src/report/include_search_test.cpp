#include "report/include_search.h"

#include <gtest/gtest.h>

#include <string>

#include "support/listing_fixture.h"

namespace zel {
namespace {

using testing::ReportTest;
using testing::ScopedEnvironment;

LineText Listed(const std::string& statement) {
  std::string line = testing::SourceLine(statement);
  return LineText(line.substr(0, line.size() - 2).c_str());
}

TEST_F(ReportTest, FindIncludeFileRecognisesOnlyAnIncludeInAComment) {
  Write("DEFS.BI", "CONST A = 1\r\n");
  Write("OTHER.BI", "CONST B = 1\r\n");
  struct Case {
    const char* statement;
    const char* found;  // nullptr: not an include
  } cases[] = {
      {"REM $INCLUDE: 'DEFS.BI'", "DEFS.BI"},
      {"'$INCLUDE:'DEFS.BI'", "DEFS.BI"},
      {"  \t'  $INCLUDE: 'DEFS.BI'  ", "DEFS.BI"},
      {"rem $include: 'defs.bi'", "DEFS.BI"},          // searched in upper case
      {"REM $DYNAMIC $INCLUDE: 'DEFS.BI'", "DEFS.BI"},  // another metacommand first
      {"REM $INCLUDE: 'DEFS.BI' $INCLUDE: 'OTHER.BI'", "DEFS.BI"},  // the first one counts
      {"PRINT \"$INCLUDE: 'DEFS.BI'\"", nullptr},      // a text, not a metacommand
      {"REM see $INCLUDE: 'DEFS.BI'", nullptr},
      {"REM $INCLUDE: 'MISSING.BI'", nullptr},
      {"REM $INCLUDE: ''", nullptr},
      {"REM $INCLUDE: 'DEFS.BI", nullptr},             // no closing apostrophe
      {"REM $INCLUDE: DEFS.BI", nullptr},              // no apostrophe at all
      {"REM INCLUDE: 'DEFS.BI'", nullptr},
      {"REM $include", nullptr},
  };
  for (const Case& c : cases) {
    NameText name = "unchanged";
    bool found = FindIncludeFile(Listed(c.statement), name);
    EXPECT_EQ(found, c.found != nullptr) << c.statement;
    if (c.found != nullptr) {
      EXPECT_EQ(name, c.found) << c.statement;
    }
  }
}

// The build steps read the source's own lines with the rule the report
// reads the listed ones with: each statement means the same in both.
TEST_F(ReportTest, ReadIncludeNameReadsASourceLineAsItsListedLine) {
  const char* statements[] = {
      "REM $INCLUDE: 'DEFS.BI'", "'$INCLUDE:'DEFS.BI'", "  \t'  $INCLUDE: 'A B.BI'  ", "rem $include: 'defs.bi'",
      "REM $DYNAMIC $INCLUDE: 'DEFS.BI'", "PRINT \"$INCLUDE: 'DEFS.BI'\"", "REM see $INCLUDE: 'DEFS.BI'",
      "REM $INCLUDE: ''", "REM $INCLUDE: 'DEFS.BI", "X = 1 ' $INCLUDE: 'DEFS.BI'", "RETURN $INCLUDE: 'X.BI'", "",
  };
  for (const char* statement : statements) {
    NameText fromSource = "unchanged";
    NameText fromListing = "unchanged";
    bool inSource = ReadIncludeName(LineText(statement), 0, fromSource);
    bool inListing = ReadIncludeName(Listed(statement), listingHeaderWidth, fromListing);
    EXPECT_EQ(inSource, inListing) << statement;
    if (inSource) {
      EXPECT_EQ(fromSource, fromListing) << statement;
    }
  }
  NameText name;
  ASSERT_TRUE(ReadIncludeName(LineText("rem $include: 'defs.bi'"), 0, name));
  EXPECT_EQ(name, "DEFS.BI");  // upper case, as the compiler looks for it
}

TEST_F(ReportTest, FindIncludeFileSearchesTheCurrentDirectoryThenInclude) {
  sandbox_.MakeDirectory("INC1");
  sandbox_.MakeDirectory("INC2");
  sandbox_.WriteFile("INC1/ONE.BI", "X\r\n");
  sandbox_.WriteFile("INC2/TWO.BI", "X\r\n");
  sandbox_.WriteFile("INC2/DEFS.BI", "X\r\n");
  Write("DEFS.BI", "X\r\n");
  ScopedEnvironment include("INCLUDE", "C:\\INC1;C:\\INC2\\");
  NameText name;
  ASSERT_TRUE(FindIncludeFile(Listed("REM $INCLUDE: 'TWO.BI'"), name));
  EXPECT_EQ(name, "C:\\INC2\\TWO.BI");
  ASSERT_TRUE(FindIncludeFile(Listed("REM $INCLUDE: 'ONE.BI'"), name));
  EXPECT_EQ(name, "C:\\INC1\\ONE.BI");
  ASSERT_TRUE(FindIncludeFile(Listed("REM $INCLUDE: 'DEFS.BI'"), name));
  EXPECT_EQ(name, "DEFS.BI");
}

TEST_F(ReportTest, CountLinesCountsEveryLineRead) {
  struct Case {
    const char* name;
    std::string bytes;
    int16_t count;
  } cases[] = {
      {"EMPTY.BI", "", 0},
      {"TWO.BI", "A\r\nB\r\n", 2},
      {"NOEND.BI", "A\r\nB\r\nlast", 3},
      {"BLANK.BI", "\r\n\r\n\r\n", 3},
      {"CTRLZ.BI", "A\r\nB\r\n\x1a" "C\r\nD\r\n", 2},
  };
  for (const Case& c : cases) {
    Write(c.name, c.bytes);
    EXPECT_EQ(CountLines(c.name), c.count) << c.name;
  }
  EXPECT_EQ(CountLines("MISSING.BI"), 0);
  EXPECT_EQ(CountLines(""), 0);
}

TEST_F(ReportTest, CountLinesStopsAtTheLargestFrameCount) {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += "X\r\n";
  Write("HUGE.BI", bytes);
  EXPECT_EQ(CountLines("HUGE.BI"), 32767);
}

}  // namespace
}  // namespace zel
