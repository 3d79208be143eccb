#include "report/include_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_end.h"

namespace zel {
namespace {

using testing::ProgramEnded;

class IncludeStackTest : public ::testing::Test {
 protected:
  void SetUp() override { StartReportModule(); }
};

// Runs an operation that must stop the process; gives its console output.
template <typename Operation>
std::string ExpectStop(Operation operation) {
  ::testing::internal::CaptureStdout();
  uint16_t haltCode = 0;
  try {
    operation();
    ADD_FAILURE() << "the process did not end";
  } catch (const ProgramEnded& end) {
    haltCode = end.haltCode;
  }
  std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(haltCode, 10000);
  return output;
}

TEST_F(IncludeStackTest, StartUpForgetsTheFramesOfAnEarlierRun) {
  PushInclude("A.BAS", 1, 32767);
  PushInclude("B.BI", 2, 3);
  StartReportModule();
  NameText name;
  int16_t line = 0;
  int16_t limit = 0;
  EXPECT_EQ(ExpectStop([&] { PopInclude(name, line, limit); }), "STACK UNDERFLOW\r\n");
  for (int16_t i = 1; i <= 5; ++i) PushInclude("X.BI", i, 10);
}

TEST_F(IncludeStackTest, FramesComeBackInReverseOrderUnchanged) {
  PushInclude("A.BAS", 2, 32767);
  PushInclude("B.BI", 7, 9);
  PushInclude("C.BI", -1, 0);
  EXPECT_EQ(includeDepth, 4);
  const char* names[] = {"C.BI", "B.BI", "A.BAS"};
  int16_t lines[] = {-1, 7, 2};
  int16_t limits[] = {0, 9, 32767};
  for (int i = 0; i < 3; ++i) {
    NameText name;
    int16_t line = 0;
    int16_t limit = 0;
    PopInclude(name, line, limit);
    EXPECT_EQ(name, names[i]);
    EXPECT_EQ(line, lines[i]);
    EXPECT_EQ(limit, limits[i]);
  }
  EXPECT_EQ(includeDepth, 1);
  NameText name;
  int16_t line = 0;
  int16_t limit = 0;
  EXPECT_EQ(ExpectStop([&] { PopInclude(name, line, limit); }), "STACK UNDERFLOW\r\n");
  EXPECT_EQ(includeDepth, 1);
}

TEST_F(IncludeStackTest, FiveFramesFitAndASixthOverflows) {
  for (int16_t i = 1; i <= 5; ++i) PushInclude(NameText(std::to_string(i).c_str()), i, 10);
  EXPECT_EQ(includeDepth, 6);
  EXPECT_EQ(ExpectStop([] { PushInclude("SIX.BI", 6, 6); }), "STACK OVERFLOW\r\n");
  EXPECT_EQ(includeDepth, 6);
  // Nothing of the refused frame was kept: the top frame is still the fifth.
  NameText name;
  int16_t line = 0;
  int16_t limit = 0;
  PopInclude(name, line, limit);
  EXPECT_EQ(name, "5");
  EXPECT_EQ(line, 5);
}

}  // namespace
}  // namespace zel
