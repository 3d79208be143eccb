// DOS device names in every service of the DOS view: found in every
// directory that exists, NUL read and written as the null device, never
// erased or run, and the ports never ready; a host file of such a name is
// never what a service reaches.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;

class DosDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("work/sub");
    // Host files with the devices' names, which the view must not reach.
    for (const char* name : {"NUL", "nul.txt", "CON", "PRN.BAS", "NUL.COM", "sub/LPT1"}) {
      box.WriteFile(std::string("work/") + name, "host file\r\n");
    }
    box.StartDos("C=" + box.Root(), "work");
  }
  void TearDown() override {
    for (const char* name : {"NUL", "nul.txt", "CON", "PRN.BAS", "NUL.COM", "sub/LPT1"}) {
      EXPECT_EQ(box.ReadFile(std::string("work/") + name), "host file\r\n") << name;
    }
  }
  DosSandbox box;
};

TEST_F(DosDevicesTest, NamesAreFoundInEveryDirectoryThatExists) {
  for (const char* name : {"NUL", "NUL.TXT", "CON", "AUX.BAS", "SUB\\COM4", "C:\\LPT2.X", "nul"}) {
    FindFirstFile(Dos(name), attrAnyFile);
    EXPECT_EQ(lastDosError, dosOk) << name;
  }
  FindFirstFile(Dos("NOSUCH\\NUL"), attrAnyFile);
  EXPECT_EQ(lastDosError, dosPathNotFound);
  FindFirstFile(Dos("NU?"), attrAnyFile);  // a pattern meets files only
  EXPECT_EQ(lastDosError, dosOk);          // the host file NUL
  // Names that are no devices: another port, bytes DOS refuses in a name.
  for (const char* name : {"COM5", "LPT4", "NULL", "NUL.A:B", "CON.]"}) {
    FindFirstFile(Dos(name), attrAnyFile);
    EXPECT_NE(lastDosError, dosOk) << name;
  }
}

TEST_F(DosDevicesTest, OpeningAndCreating) {
  const struct {
    const char* name;
    uint16_t read, create;
  } cases[] = {
      {"NUL", dosOk, dosOk},
      {"SUB\\NUL.LST", dosOk, dosOk},
      {"CON", dosOk, dosOk},
      {"PRN.BAS", dosNotReady, dosNotReady},
      {"AUX", dosNotReady, dosNotReady},
      {"COM1", dosNotReady, dosNotReady},
      {"LPT3.TXT", dosNotReady, dosNotReady},
      {"SUB\\LPT1", dosNotReady, dosNotReady},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t handle = -1;
    EXPECT_EQ(OpenReadHandle(Dos(c.name), handle), c.read);
    if (c.read == dosOk) {
      EXPECT_EQ(CloseHandle(handle), dosOk);
    }
    EXPECT_EQ(CreateWriteHandle(Dos(c.name), handle), c.create);
    if (c.create == dosOk) {
      EXPECT_EQ(CloseHandle(handle), dosOk);
    }
  }
}

TEST_F(DosDevicesTest, NulGivesTheEndAtOnceAndTakesEveryByte) {
  int32_t handle = -1;
  ASSERT_EQ(OpenReadHandle(Dos("NUL.TXT"), handle), dosOk);
  uint8_t bytes[16];
  uint16_t got = 99;
  EXPECT_EQ(ReadHandle(handle, bytes, sizeof bytes, got), dosOk);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(CloseHandle(handle), dosOk);

  ASSERT_EQ(CreateWriteHandle(Dos("NUL"), handle), dosOk);
  uint16_t written = 0;
  EXPECT_EQ(WriteHandle(handle, reinterpret_cast<const uint8_t*>("lost"), 4, written), dosOk);
  EXPECT_EQ(written, 4);
  EXPECT_EQ(CloseHandle(handle), dosOk);
}

TEST_F(DosDevicesTest, DevicesAreNeitherErasedNorRun) {
  for (const char* name : {"NUL", "NUL.TXT", "CON", "PRN.BAS", "SUB\\LPT1"}) {
    EXPECT_EQ(EraseFile(Dos(name)), dosAccessDenied) << name;
  }
  ExecuteProgram(Dos("C:\\WORK\\NUL.COM"), Dos<255>(""));
  EXPECT_EQ(lastDosError, dosAccessDenied);
}

}  // namespace
}  // namespace zel
