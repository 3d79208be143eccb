// The built driver as a whole process: the refusal of a working directory
// that the DOS view cannot name, the console's CR LF lines, and the exit
// status as the low byte of the halt code.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/dos_sandbox.h"

extern char** environ;

namespace zel {
namespace {

using testing::DosSandbox;

// The driver beside the stand-in tools in the build tree.
std::string DriverBinary() { return std::string(ZEL_TOOLS_DIR) + "/../zel"; }

struct DriverRun {
  int status;  // the exit status, or -1 when it did not end normally
  std::string output;
  std::string errors;
};

// Runs the driver in a host directory with ZEL_DRIVES as given (unset when
// null); its standard output and standard error go to files.
DriverRun RunDriver(const DosSandbox& box, const std::string& directory, const char* drives) {
  std::string outputFile = box.Host("driver.out");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).compare(0, 11, "ZEL_DRIVES=") != 0) env.push_back(*e);
  }
  if (drives != nullptr) env.push_back(std::string("ZEL_DRIVES=") + drives);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string binary = DriverBinary();
  char* argv[] = {&binary[0], nullptr};

  pid_t child = fork();
  if (child == 0) {
    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((outputFile + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(directory.c_str()) != 0) _exit(99);
    execve(binary.c_str(), argv, envp.data());
    _exit(98);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, box.ReadFile("driver.out"), box.ReadFile("driver.out.err")};
}

class DriverBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat info;
    if (stat(DriverBinary().c_str(), &info) != 0) GTEST_SKIP() << "the driver is not built";
  }
  DosSandbox box;
};

// The reason goes to standard error, after the driver's name, and says
// which of the two it is; nothing else runs.
TEST_F(DriverBinaryTest, AWorkingDirectoryTheViewCannotNameEndsTheRunAtOnce) {
  box.MakeDirectory("Not A Dos Name");
  box.MakeDirectory("work/longdirectory");
  std::string drives = "C=" + box.Root();
  DriverRun run = RunDriver(box, box.Host("Not A Dos Name"), drives.c_str());
  EXPECT_EQ(run.status, 16);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "zel: The working directory " + box.Host("Not A Dos Name") +
                            " has no DOS name: \"Not A Dos Name\" is no 8.3 name (DOS names have at most 8 "
                            "characters, a dot and 3 more) (see ZEL_DRIVES)\n");

  run = RunDriver(box, box.Host("work/longdirectory"), drives.c_str());
  EXPECT_EQ(run.errors, "zel: The working directory " + box.Host("work/longdirectory") +
                            " has no DOS name: \"longdirectory\" is no 8.3 name (DOS names have at most 8 "
                            "characters, a dot and 3 more); rename it (to LONGDIRE, say) (see ZEL_DRIVES)\n");

  drives = "D=" + box.Host("work") + ";E=" + box.Host("work/longdirectory");
  run = RunDriver(box, box.Root(), drives.c_str());
  EXPECT_EQ(run.status, 16);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "zel: The working directory " + box.Root() + " lies on none of the drives that "
                            "ZEL_DRIVES maps (D: is " + box.Host("work") + ", E: is " +
                            box.Host("work/longdirectory") + ")\n");
}

TEST_F(DriverBinaryTest, ARunEndsWithTheLowByteOfItsHaltCode) {
  // With no arguments the driver shows its usage and ends with 10000.
  DriverRun run = RunDriver(box, box.Root(), nullptr);
  EXPECT_EQ(run.status, 10000 & 0xFF);
  EXPECT_NE(run.output.find("usage: ZEL"), std::string::npos) << run.output;
  // Every line ends with CR LF.
  for (size_t at = run.output.find('\n'); at != std::string::npos; at = run.output.find('\n', at + 1)) {
    EXPECT_TRUE(at > 0 && run.output[at - 1] == '\r') << at;
  }
}

}  // namespace
}  // namespace zel
