#include "report/listing_converter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_services.h"
#include "report/print_line.h"
#include "support/listing_fixture.h"
#include "support/program_end.h"

namespace zel {
namespace {

using testing::ErrorLine;
using testing::ErrorLineOfLength;
using testing::MessageOfLength;
using testing::PageHeader;
using testing::ProgramEnded;
using testing::ReportTest;
using testing::ScopedEnvironment;
using testing::SourceLine;

// PROG.BAS includes A.BI (3 lines) in its line 2, and the last line of A.BI
// includes B.BI (1 line); errors follow listed lines 4, 6, 7 and 8.
TEST_F(ReportTest, ReportNamesTheFileAndLineOfEachError) {
  Write("PROG.BAS", "PRINT 1\r\nREM $INCLUDE: 'A.BI'\r\nPRINT 3\r\nEND\r\n");
  Write("A.BI", "X = 1\r\nY = 2\r\n' $INCLUDE: 'B.BI'\r\n");
  Write("B.BI", "Z = 3\r\n");
  std::string listing = PageHeader() + SourceLine("PRINT 1") + SourceLine("REM $INCLUDE: 'A.BI'") +
                        SourceLine("X = 1") + SourceLine("Y = 2") + ErrorLine("Syntax error") +
                        SourceLine("' $INCLUDE: 'B.BI'") + PageHeader() + SourceLine("Z = 3") +
                        ErrorLine("Type mismatch") + SourceLine("PRINT 3") + ErrorLine("Label not defined") +
                        SourceLine("END") + ErrorLine("") + "\r\n 43000 Bytes Available\r\n    4 Severe Error(s)\r\n";
  EXPECT_EQ(Convert(listing),
            "C:\\WORK\\A.BI (2) Syntax error\r\n"
            "C:\\WORK\\B.BI (1) Type mismatch\r\n"
            "C:\\WORK\\PROG.BAS (3) Label not defined\r\n"
            "C:\\WORK\\PROG.BAS (4) \r\n");
}

TEST_F(ReportTest, ListingWithoutErrorsGivesAnEmptyReport) {
  EXPECT_EQ(Convert(""), "");
  EXPECT_EQ(Convert(PageHeader() + SourceLine("PRINT 1") + SourceLine("END") + "\r\n 0 Severe Error(s)\r\n"), "");
}

TEST_F(ReportTest, SourceLinesAreCountedAndNeverReported) {
  Write("PROG.BAS", "");
  std::string listing = SourceLine("PRINT \"\x07\"") + " 0030   0006    \r\n" + " 0030   0006   \r\n" +
                        ErrorLine("Overflow");
  EXPECT_EQ(Convert(listing), "C:\\WORK\\PROG.BAS (2) Overflow\r\n");
}

TEST_F(ReportTest, FileFoundByNeitherSearchIsNamedByTheCurrentDirectory) {
  EXPECT_EQ(Convert(SourceLine("PRINT") + ErrorLine("Overflow")), "C:\\WORK\\ (1) Overflow\r\n");
}

TEST_F(ReportTest, ReportToStandardOutputLeavesItOpen) {
  Write("PROG.BAS", "");
  Write("PROG.LST", SourceLine("PRINT") + ErrorLine("Overflow"));
  bool ok = false;
  ::testing::internal::CaptureStdout();
  ConvertListing("", "PROG.BAS", "PROG.LST", ok);
  PrintLine("after");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "C:\\WORK\\PROG.BAS (1) Overflow\r\nafter\r\n");
  EXPECT_TRUE(ok);
}

TEST_F(ReportTest, OnlyAnErrorLineOfSeventyNineBytesTakesAContinuation) {
  Write("PROG.BAS", "");
  for (size_t length : {78u, 79u, 80u}) {
    std::string listing = SourceLine("PRINT") + ErrorLineOfLength(length, "Overflow") +
                          "                and more\r\n" + "                and still more\r\n";
    std::string expected = "C:\\WORK\\PROG.BAS (1) " + MessageOfLength(length, "Overflow") +
                           (length == 79 ? "and more" : "") + "\r\n";
    EXPECT_EQ(Convert(listing), expected) << length;
  }
}

TEST_F(ReportTest, WhatFollowsAFullErrorLine) {
  Write("PROG.BAS", "");
  std::string full = ErrorLineOfLength(79, "Overflow");
  std::string message = "C:\\WORK\\PROG.BAS (1) " + MessageOfLength(79, "Overflow");
  struct Case {
    const char* what;
    std::string after;
    std::string report;
  } cases[] = {
      {"a page header", PageHeader() + "                tail\r\n", message + "tail\r\n"},
      {"a source line", SourceLine("PRINT") + ErrorLine("Next"), message + "\r\nC:\\WORK\\PROG.BAS (2) Next\r\n"},
      {"an error line at the end", "                ^ \x07 Last",
       message + "\r\nC:\\WORK\\PROG.BAS (1) Last\r\n"},
      {"another full error line", full + "                tail\r\n",
       message + "\r\n" + message + "tail\r\n"},
      {"a short line", "    short\r\n" + ErrorLine("Next"), message + "\r\nC:\\WORK\\PROG.BAS (1) Next\r\n"},
      {"a line of 17 bytes", "                X\r\n", message + "X\r\n"},
      {"the end of the listing", "", message + "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(SourceLine("PRINT") + full + c.after), c.report) << c.what;
}

TEST_F(ReportTest, WhichLinesIncludeAFile) {
  Write("PROG.BAS", "");
  Write("DEFS.BI", "CONST A = 1\r\n");
  const std::string followed = "C:\\WORK\\DEFS.BI (1) E\r\nC:\\WORK\\PROG.BAS (2) F\r\n";
  const std::string notFollowed = "C:\\WORK\\PROG.BAS (2) E\r\nC:\\WORK\\PROG.BAS (3) F\r\n";
  struct Case {
    const char* statement;
    const std::string& report;
  } cases[] = {
      {"rem $include: 'defs.bi'", followed},
      {"REM $DYNAMIC $INCLUDE: 'DEFS.BI'", followed},
      {"PRINT \"$INCLUDE: 'DEFS.BI'\"", notFollowed},
      {"REM $INCLUDE: 'NONE.BI'", notFollowed},
      {"REM $INCLUDE: 'DEFS.BI", notFollowed},  // without its closing apostrophe
  };
  for (const Case& c : cases) {
    std::string listing = SourceLine(c.statement) + SourceLine("CONST A = 1") + ErrorLine("E") +
                          SourceLine("END") + ErrorLine("F");
    EXPECT_EQ(Convert(listing), c.report) << c.statement;
  }
}

TEST_F(ReportTest, IncludeFoundThroughIncludeIsReportedWithItsDirectory) {
  sandbox_.MakeDirectory("INC");
  sandbox_.WriteFile("INC/DEFS.BI", "CONST A = 1\r\nCONST B = 2\r\n");
  Write("PROG.BAS", "");
  ScopedEnvironment include("INCLUDE", "C:\\INC");
  std::string listing = SourceLine("'$INCLUDE: 'DEFS.BI'") + SourceLine("CONST A = 1") +
                        SourceLine("CONST B = 2") + ErrorLine("Duplicate definition");
  EXPECT_EQ(Convert(listing), "C:\\INC\\DEFS.BI (2) Duplicate definition\r\n");
}

TEST_F(ReportTest, IncludedFileThatCountsNoLinesIsLeftAtOnce) {
  Write("PROG.BAS", "");
  Write("EMPTY.BI", "");
  std::string listing = SourceLine("REM $INCLUDE: 'EMPTY.BI'") + SourceLine("PRINT") + ErrorLine("E");
  EXPECT_EQ(Convert(listing), "C:\\WORK\\PROG.BAS (2) E\r\n");
}

// PROG.BAS includes L1.BI; each Lk.BI holds one statement and then includes
// the next file, down to the `depth`-th, which holds only its statement.
std::string NestedListing(int depth, std::string& expected) {
  std::string listing = SourceLine("REM $INCLUDE: 'L1.BI'");
  for (int k = 1; k <= depth; ++k) {
    std::string level = std::to_string(k);
    listing += SourceLine("X = " + level) + ErrorLine("error " + level);
    expected += "C:\\WORK\\L" + level + ".BI (1) error " + level + "\r\n";
    if (k < depth) listing += SourceLine("REM $INCLUDE: 'L" + std::to_string(k + 1) + ".BI'");
  }
  return listing + SourceLine("END") + ErrorLine("last");
}

class NestedIncludeTest : public ReportTest {
 protected:
  void WriteLevels(int depth) {
    Write("PROG.BAS", "");
    for (int k = 1; k <= depth; ++k) {
      std::string next = k < depth ? "REM $INCLUDE: 'L" + std::to_string(k + 1) + ".BI'\r\n" : "";
      Write("L" + std::to_string(k) + ".BI", "X = " + std::to_string(k) + "\r\n" + next);
    }
  }
};

TEST_F(NestedIncludeTest, IncludesFiveDeepAreFollowed) {
  WriteLevels(5);
  std::string expected;
  std::string listing = NestedListing(5, expected);
  EXPECT_EQ(Convert(listing), expected + "C:\\WORK\\PROG.BAS (2) last\r\n");
  EXPECT_EQ(includeDepth, 1);
}

TEST_F(NestedIncludeTest, ASixthLevelStopsTheRunAndKeepsTheReport) {
  WriteLevels(6);
  std::string expected;
  std::string listing = NestedListing(6, expected);
  // The lines written before the stop: the errors of the five levels.
  expected = expected.substr(0, expected.find("C:\\WORK\\L6.BI"));
  Write("PROG.LST", listing);
  bool ok = false;
  uint16_t haltCode = 0;
  ::testing::internal::CaptureStdout();
  try {
    ConvertListing("PROG.ERR", "PROG.BAS", "PROG.LST", ok);
    ADD_FAILURE() << "the conversion returned";
  } catch (const ProgramEnded& end) {
    haltCode = end.haltCode;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "STACK OVERFLOW\r\n");
  EXPECT_EQ(haltCode, 10000);
  EXPECT_EQ(Read("PROG.ERR"), expected);
  EXPECT_EQ(CurrentDirectory(), "C:\\WORK");
}

TEST_F(ReportTest, MissingListingLeavesAnEmptyReport) {
  Write("PROG.ERR", "old report\r\n");
  bool ok = true;
  ::testing::internal::CaptureStdout();
  ConvertListing("PROG.ERR", "PROG.BAS", "NONE.LST", ok);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't read : NONE.LST\r\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(Read("PROG.ERR"), "");
}

TEST_F(ReportTest, ReportThatCannotBeCreatedIsRefused) {
  Write("PROG.LST", SourceLine("PRINT") + ErrorLine("Overflow"));
  Write("LOCKED.ERR", "kept\r\n");
  sandbox_.MakeReadOnly("WORK/LOCKED.ERR");
  for (const char* name : {"NODIR\\PROG.ERR", "LOCKED.ERR"}) {
    bool ok = true;
    ::testing::internal::CaptureStdout();
    ConvertListing(name, "PROG.BAS", "PROG.LST", ok);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string("Can't open : ") + name + "\r\n");
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(Read("LOCKED.ERR"), "kept\r\n");
}

// Line numbers stop at 32767: the main source is never left, and an include
// past that line is still followed and left again.
TEST_F(ReportTest, MainSourceLongerThanAFrameCanCount) {
  Write("PROG.BAS", "");
  Write("A.BI", "X = 1\r\nY = 2\r\n");
  std::string listing;
  for (int line = 1; line <= 32766; ++line) listing += SourceLine("PRINT");
  listing += ErrorLine("at 32766") + SourceLine("PRINT") + ErrorLine("at 32767");
  for (int line = 32768; line < 32800; ++line) listing += SourceLine("PRINT");
  listing += SourceLine("REM $INCLUDE: 'A.BI'") + SourceLine("X = 1") + ErrorLine("in A") + SourceLine("Y = 2") +
             SourceLine("END") + ErrorLine("at the end");
  EXPECT_EQ(Convert(listing),
            "C:\\WORK\\PROG.BAS (32766) at 32766\r\n"
            "C:\\WORK\\PROG.BAS (32767) at 32767\r\n"
            "C:\\WORK\\A.BI (1) in A\r\n"
            "C:\\WORK\\PROG.BAS (32767) at the end\r\n");
  EXPECT_EQ(includeDepth, 1);
}

// Its speed is measured in bench/, beside grep.
TEST_F(ReportTest, AMillionLineListingReportsEveryError) {
  Write("PROG.BAS", "");
  Write("A.BI", "X = 1\r\nY = 2\r\n");
  std::string listing;
  listing.reserve(40 * 1000000);
  int errors = 0;
  for (int line = 1; line <= 1000000;) {
    if (line % 10000 == 0) {
      listing += SourceLine("REM $INCLUDE: 'A.BI'") + SourceLine("X = 1") + SourceLine("Y = 2");
      line += 3;
    } else {
      listing += SourceLine("PRINT \"Hello, world\"; I");
      ++line;
    }
    if (line % 1000 == 0) {
      listing += ErrorLine("Syntax error");
      ++errors;
    }
  }
  Write("PROG.LST", listing);
  bool ok = false;
  ConvertListing("PROG.ERR", "PROG.BAS", "PROG.LST", ok);
  std::string report = Read("PROG.ERR");
  size_t reported = 0;
  for (char byte : report) reported += byte == '\n';
  EXPECT_TRUE(ok);
  EXPECT_EQ(reported, static_cast<size_t>(errors));
  // Line numbers stop at the largest a frame holds, and a line of the
  // include counts in the include.
  EXPECT_EQ(report.substr(report.rfind("C:\\")), "C:\\WORK\\PROG.BAS (32767) Syntax error\r\n");
}

}  // namespace
}  // namespace zel
