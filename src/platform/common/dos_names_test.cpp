#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zel
