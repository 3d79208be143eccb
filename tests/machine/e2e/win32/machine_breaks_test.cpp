// A program that never ends, stopped from the console: Ctrl-C reaches
// every program of the console, and the machine ends the DOS program as
// Ctrl-C ends a Windows child, also while it waits for input. The
// console's close, log-off and shut-down events cannot be sent from a
// program, so only Ctrl-C is tried here.
#include <windows.h>

#include <string>
#include <vector>

#include "machine/e2e/machine_fixture.h"
#include "support/win32/shared_console.h"
#include "support/win32/wine_drives.h"

namespace zel {
namespace e2e {
namespace {

const std::string neverEnds("\xEB\xFE", 2);  // JMP $
// MOV AH,3Fh; XOR BX,BX; MOV CX,1; MOV DX,200h; INT 21h; JMP 100h: reads
// standard input for good.
const std::string readsForGood("\xB4\x3F\x31\xDB\xB9\x01\x00\xBA\x00\x02\xCD\x21\xEB\xF2", 14);

// The test's own environment with one variable set.
std::vector<char> EnvironmentWith(const std::string& name, const std::string& value) {
  std::vector<char> block;
  char* strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != 0; entry += strlen(entry) + 1) {
    if (_strnicmp(entry, (name + "=").c_str(), name.size() + 1) == 0) continue;
    block.insert(block.end(), entry, entry + strlen(entry) + 1);
  }
  FreeEnvironmentStringsA(strings);
  std::string setting = name + "=" + value;
  block.insert(block.end(), setting.c_str(), setting.c_str() + setting.size() + 1);
  block.push_back(0);
  return block;
}

// Starts the program with this command tail in C:\ (standard input NUL or
// the handle given), sends Ctrl-C to the console after 300 ms and gives its
// exit status (-2 when it ended before).
int StatusAfterCtrlC(const std::string& program, const std::string& tail, const std::string& path,
                     HANDLE input = nullptr) {
  testing::SharedConsole console;
  if (!console.Made()) return -3;
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE null = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input != nullptr ? input : null;
  startup.hStdOutput = null;
  startup.hStdError = null;
  std::string commandLine = "\"" + program + "\" " + tail;
  std::vector<char> environment = EnvironmentWith("PATH", path);
  PROCESS_INFORMATION child;
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, environment.data(), "C:\\",
                      &startup, &child)) {
    CloseHandle(null);
    return -4;
  }
  CloseHandle(null);
  CloseHandle(child.hThread);
  int status = -2;
  if (WaitForSingleObject(child.hProcess, 300) == WAIT_TIMEOUT) {
    console.CtrlC();
    status = -1;  // still running ten seconds later
    if (WaitForSingleObject(child.hProcess, 10000) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(child.hProcess, &code);
      status = static_cast<int>(code);
    } else {
      TerminateProcess(child.hProcess, 99);
    }
  }
  CloseHandle(child.hProcess);
  return status;
}

// Ctrl-C ends the program as it ends a host child: the program's end is an
// abnormal one, and the command goes on to end with 16; ZEL.EXE in the
// machine does not go on to its next tool, nor does zel.
TEST_F(MachineTest, AProgramThatNeverEndsStopsAtCtrlC) {
  Program("LOOP.COM", neverEnds);
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/BIN/BC.COM", neverEnds);
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  Tool("../ZEL.EXE", "ZEL.EXE");
  testing::MapTestDrive('C', dir_.Host("C"));
  EXPECT_EQ(StatusAfterCtrlC(DOSRUN_BINARY, "LOOP.COM", "C:\\BIN"), 16);
  EXPECT_EQ(StatusAfterCtrlC(DOSRUN_BINARY, "ZEL.EXE PROG", "C:\\BIN"), 16);
  EXPECT_EQ(StatusAfterCtrlC(ZEL_BINARY, "PROG", "C:\\BIN"), 16);
  testing::UnmapTestDrives();
  EXPECT_FALSE(dir_.Exists("C/ZEL.$$$"));  // no link was started
}

// A program that waits for input from a pipe that never gives any is
// ended too: the wait is cancelled.
TEST_F(MachineTest, AProgramWaitingForInputStopsAtCtrlC) {
  Program("READ.COM", readsForGood);
  testing::MapTestDrive('C', dir_.Host("C"));
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  EXPECT_EQ(StatusAfterCtrlC(DOSRUN_BINARY, "READ.COM", "C:\\", readEnd), 16);
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
  testing::UnmapTestDrives();
}

}  // namespace
}  // namespace e2e
}  // namespace zel
