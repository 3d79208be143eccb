// The bundled example, run the way README's first command runs it: the
// successful build with /RUN, then the variant with a compile error.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ExampleTest, DemoPrintsTheBuildTheRunAndTheErrorReport) {
  std::string build = ZEL_BINARY;
  build = build.substr(0, build.rfind('/'));
  std::string command = std::string(ZEL_SOURCE_DIR) + "/examples/run-demo.sh '" + build + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(output, ReadAll(std::string(ZEL_SOURCE_DIR) + "/tests/e2e/testdata/demo.out"));
}

}  // namespace
