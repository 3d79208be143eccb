#include "launch/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

LineText Line(const std::string& bytes) {
  LineText text;
  text.AppendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return text;
}

std::string Bytes(const LineText& text) { return std::string(text.Text(), text.Length()); }

TEST(IsBlankTest, ControlBytesAndSpaceAreBlankZeroIsNot) {
  EXPECT_FALSE(IsBlank(0));
  EXPECT_TRUE(IsBlank(1));
  EXPECT_TRUE(IsBlank(9));
  EXPECT_TRUE(IsBlank(32));
  EXPECT_FALSE(IsBlank(33));
  EXPECT_FALSE(IsBlank(0x81));
}

TEST(SkipBlanksAtTest, StopsAtFirstNonBlankOrAtTheTerminatingZero) {
  struct Case {
    std::string text;
    uint16_t from;
    uint16_t expected;
  } cases[] = {
      {"  \tAB", 1, 4}, {"AB", 1, 1}, {"A  B", 2, 4}, {"   ", 1, 4}, {"", 1, 1}, {"A ", 3, 3},
  };
  for (const Case& c : cases) {
    LineText text = Line(c.text);
    TerminateText(text);
    uint16_t position = c.from;
    SkipBlanksAt(text, position);
    EXPECT_EQ(position, c.expected) << "[" << c.text << "] from " << c.from;
  }
}

TEST(TerminateTextTest, PlacesZeroAfterTextAndCutsAFullText) {
  LineText full = Line(std::string(255, 'X'));
  full.bytes[255] = 'Q';  // what a scan would otherwise run into
  TerminateText(full);
  EXPECT_EQ(full.Length(), 254);
  EXPECT_EQ(Bytes(full), std::string(254, 'X'));
  EXPECT_EQ(full.bytes[254], 0);

  LineText empty;
  empty.bytes[0] = 'Q';
  TerminateText(empty);
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_EQ(empty.bytes[0], 0);

  LineText shorter = Line("ABC");
  shorter.bytes[3] = 'Q';
  TerminateText(shorter);
  EXPECT_EQ(Bytes(shorter), "ABC");
  EXPECT_EQ(shorter.bytes[3], 0);
}

std::vector<std::string> Fields(const std::string& list, const std::string& delimiters, int count) {
  LineText text = Line(list);
  TerminateText(text);
  uint16_t position = 1;
  std::vector<std::string> fields;
  for (int i = 0; i < count; ++i) {
    LineText field = Line("junk");
    NextField(text, position, field, Line(delimiters));
    EXPECT_EQ(field.bytes[field.Length()], 0) << "field not terminated";
    fields.push_back(Bytes(field));
  }
  return fields;
}

TEST(NextFieldTest, SplitsAtDelimitersAndBlanks) {
  struct Case {
    std::string list;
    std::string delimiters;
    std::vector<std::string> expected;
  } cases[] = {
      {"C:\\A ; D:\\B;;E:\\C", ";", {"C:\\A", "D:\\B", "", "E:\\C", "", ""}},
      {";C:\\A", ";", {"", "C:\\A", ""}},
      {"  A B;C ", ";", {"A", "B", "C", ""}},
      {"A,B;C", ",;", {"A", "B", "C", ""}},
      {"", ";", {"", ""}},
      // Lead bytes are not looked at here: the blank after one still splits.
      {"\x81 X", ";", {"\x81", "X", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fields(c.list, c.delimiters, static_cast<int>(c.expected.size())), c.expected)
        << "[" << c.list << "]";
  }
}

TEST(NextFieldTest, ConsumesOneDelimiterAndStopsAtTheEnd) {
  LineText text = Line("AB ;; C");
  TerminateText(text);
  uint16_t position = 1;
  LineText field;
  NextField(text, position, field, Line(";"));
  EXPECT_EQ(Bytes(field), "AB");
  EXPECT_EQ(position, 5);  // after the first ';', on the second
  NextField(text, position, field, Line(";"));
  EXPECT_EQ(Bytes(field), "");
  EXPECT_EQ(position, 6);  // the second delimiter consumed, blanks after it not yet
  NextField(text, position, field, Line(";"));
  EXPECT_EQ(Bytes(field), "C");
  EXPECT_EQ(position, 8);
  NextField(text, position, field, Line(";"));
  EXPECT_EQ(Bytes(field), "");
  EXPECT_EQ(position, 8);  // never beyond the terminating zero
}

TEST(UpperCaseTextTest, LeavesDoubleByteCharactersAlone) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"prog.bas /o", "PROG.BAS /O"},
      {"a\x82\x61z", "A\x82\x61Z"},      // second byte 'a' stays
      {"\xE0\x7A\xFC\x62q", "\xE0\x7A\xFC\x62Q"},
      {"\xA0x", "\xA0X"},                // 0xA0 leads nothing
      {"x\x81", "X\x81"},                // a lead byte at the end
      {"", ""},
  };
  for (const Case& c : cases) {
    LineText text = Line(c.text);
    UpperCaseText(text);
    EXPECT_EQ(Bytes(text), c.expected);
  }
}

}  // namespace
}  // namespace zel
