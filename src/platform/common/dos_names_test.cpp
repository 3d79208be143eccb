#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/dos_names.h"

namespace zel {
namespace {

// A pattern with a byte that no DOS name can hold matches nothing. "*:"
// once matched every name, so a source named "*:" on a PATH directory was
// recorded with the ':' inside its name part.
TEST(WildcardMatchesTest, APatternWithABadByteMatchesNothing) {
  EXPECT_TRUE(host::WildcardMatches("*.BAS", "S.BAS"));
  EXPECT_TRUE(host::WildcardMatches("?.*", "S.BAS"));
  EXPECT_TRUE(host::WildcardMatches("\x95\x5C*.BAS", "\x95\x5CX.BAS"));  // a double-byte name
  EXPECT_FALSE(host::WildcardMatches("*:.BAS", "S.BAS"));
  EXPECT_FALSE(host::WildcardMatches("* .BAS", "S.BAS"));
  EXPECT_FALSE(host::WildcardMatches("*\\\\.BAS", "S.BAS"));
  EXPECT_FALSE(host::WildcardMatches("*.B|S", "S.BAS"));
}

// The lookup compares host names with UpperDosEquals instead of building
// the upper-case text; both must agree on every name, double-byte ones too.
TEST(UpperDosEqualsTest, AgreesWithUpperDos) {
  const std::string names[] = {"", "a", "A", "prog.bas", "PROG.BAS", "Prog.Bas", "z{", "\x95" "a.bas", "\x95" "A.BAS",
                               "\x95", "a\x95", "\xE0\x81" "x", "@[`{"};
  for (const std::string& name : names) {
    for (const std::string& other : names) {
      std::string upper = host::UpperDos(other);
      EXPECT_EQ(host::UpperDosEquals(name.data(), name.size(), upper), host::UpperDos(name) == upper)
          << name << " / " << other;
    }
  }
  // The byte after a lead byte is not upper-cased: "\x95a" is no "\x95A".
  EXPECT_FALSE(host::UpperDosEquals("\x95" "a", 2, "\x95" "A"));
  EXPECT_TRUE(host::UpperDosEquals("\x95" "a", 2, "\x95" "a"));
}

// The items come apart at blanks; the tail from each item on keeps what the
// host gave as one argument with blanks whole, in double quotes.
TEST(ArgumentTailsTest, KeepAnArgumentWithBlanksWhole) {
  struct Case {
    std::vector<std::string> argv;  // after the program's own name
    std::vector<std::string> items;
    std::vector<std::string> tails;
  } cases[] = {
      {{"PROG", "a", "b"}, {"PROG", "a", "b"}, {"PROG a b", "a b", "b"}},
      {{"PROG", "c d", "e"}, {"PROG", "c", "d", "e"}, {"PROG \"c d\" e", "\"c d\" e", "d e", "e"}},
      {{"PROG", "", "x"}, {"PROG", "x"}, {"PROG \"\" x", "\"\" x"}},
      {{"PROG", "\"q\""}, {"PROG", "\"q\""}, {"PROG \"q\"", "\"q\""}},
      {{"PROG", "\"c d\""}, {"PROG", "\"c", "d\""}, {"PROG \"c d\"", "\"c d\"", "d\""}},
      {{"PROG X", "y"}, {"PROG", "X", "y"}, {"\"PROG X\" y", "X y", "y"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> strings = {"dosrun"};
    strings.insert(strings.end(), c.argv.begin(), c.argv.end());
    std::vector<char*> argv;
    for (std::string& each : strings) argv.push_back(&each[0]);
    int argc = static_cast<int>(argv.size());
    EXPECT_EQ(host::SplitArguments(argc, argv.data()), c.items) << c.argv[1];
    EXPECT_EQ(host::ArgumentTails(argc, argv.data()), c.tails) << c.argv[1];
  }
}

}  // namespace
}  // namespace zel
