#include "report/listing_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "support/listing_fixture.h"

namespace zel {
namespace {

using testing::ReportTest;

LineText Text(const std::string& bytes) {
  LineText text;
  text.AppendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return text;
}

TEST(ListingSourceLine, HeaderShapeDecides) {
  StartReportModule();
  struct Case {
    const char* line;
    bool source;
  } cases[] = {
      {" 0030   0006    PRINT X", true},
      {" 0030   0006    ", true},           // a listed empty line, exactly 16 bytes
      {" 0030   0006   ", false},           // 15 bytes
      {" 00\t0   0006    PRINT", true},      // a tab is not a blank here
      {" 0030   0006   X", false},          // column 16 must be blank
      {" 003    0006    PRINT", false},     // column 5 must not be blank
      {"X0030   0006    PRINT", false},     // column 1 must be blank
      {" 0030  X0006    PRINT", false},     // column 8 must be blank
      {"\x0c" "0030   0006    PRINT", false},  // a page header's first line
      {"                ^ \x07 Error", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsListingSourceLine(c.line), c.source) << c.line;
}

TEST(SkipBlankBytes, SkipsBytesZeroToThirtyTwoAndStopsAtTheEnd) {
  LineText text = Text(std::string("A\0 \t\x1f" "B  ", 8));
  uint16_t position = 2;
  SkipBlankBytes(text, position);
  EXPECT_EQ(position, 6);  // the zero byte is skipped like a blank
  SkipBlankBytes(text, position);
  EXPECT_EQ(position, 6);  // already on a byte above 32
  position = 7;
  SkipBlankBytes(text, position);
  EXPECT_EQ(position, 9);  // the length plus 1
  position = 20;
  SkipBlankBytes(text, position);
  EXPECT_EQ(position, 20);
}

TEST_F(ReportTest, ReadListingLineSkipsAPageHeader) {
  Write("A.LST", "first\r\n" + testing::PageHeader() + "after\r\n\x0c" "last page\r\nno end");
  TextFile file;
  ASSERT_EQ(OpenTextFile(file, "A.LST"), 0);
  LineText line;
  ReadListingLine(file, line);
  EXPECT_EQ(line, "first");
  ReadListingLine(file, line);
  EXPECT_EQ(line, "after");
  // A header that runs to the end of the listing leaves an empty line.
  ReadListingLine(file, line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(AtEndOfFile(file));
  CloseTextFile(file);
}

}  // namespace
}  // namespace zel
