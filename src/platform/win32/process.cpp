// Running a child program with CreateProcessA and its completion value.
// The memory block and the direct DOS calls around a child are in
// platform/common/dos_memory.
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/common/dos_memory.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_programs.h"
#include "platform/file_handles.h"
#include "platform/win32/host.h"
#include "platform/win32/process_start.h"

namespace zel {

namespace {

uint16_t childExitCode = 0;

}  // namespace

namespace host {

std::vector<char> ChildEnvironment(const std::string& tail, const std::vector<std::string>& replaced) {
  std::vector<char> block;
  std::vector<std::string> items = replaced;
  items.push_back("CMDLINE=" + tail);
  auto isReplaced = [&items](const char* entry) {
    for (const std::string& item : items) {
      // A name may begin with "=" (Windows' hidden entries).
      if (_strnicmp(entry, item.c_str(), item.find('=', 1) + 1) == 0) return true;
    }
    return false;
  };
  char* strings = GetEnvironmentStringsA();
  for (const char* entry = strings; entry != nullptr && *entry != 0; entry += strlen(entry) + 1) {
    if (isReplaced(entry)) continue;
    block.insert(block.end(), entry, entry + strlen(entry) + 1);
  }
  if (strings != nullptr) FreeEnvironmentStringsA(strings);
  for (const std::string& item : items) block.insert(block.end(), item.c_str(), item.c_str() + item.size() + 1);
  block.push_back(0);
  return block;
}

// A Windows exit code as a DOS completion value: the exit code in the low
// byte; a Ctrl-C end is 1 in the high byte, every other end that leaves no
// DOS exit code (a crash, a code past 255) is 2, an abort.
uint16_t CompletionOf(unsigned long code) {
  if (code <= 0xFF) return static_cast<uint16_t>(code);
  if (code == STATUS_CONTROL_C_EXIT) return 0x0100;
  return 0x0200;
}

uint16_t CheckProgramFile(const DosName& path, Resolved& where) {
  if (path.IsEmpty()) return dosFileNotFound;
  where = Resolve(std::string(path.Text(), path.Length()));
  uint8_t attributes = 0;
  if (where.error != dosOk || where.lastName.empty() || HasWildcards(where.lastName) ||
      !Attributes(where.path, attributes)) {
    return where.error == dosPathNotFound ? dosPathNotFound : dosFileNotFound;
  }
  if ((attributes & attrDirectory) != 0) return dosAccessDenied;
  if (!ChildCanLoad()) return dosNotEnoughMemory;
  return dosOk;
}

}  // namespace host

void ExecuteProgram(const DosName& path, const LineText& tail) {
  host::Resolved where;
  lastDosError = host::CheckProgramFile(path, where);
  if (lastDosError != dosOk) return;
  if (IsDosProgram(path)) {  // Windows cannot start it: the DOS machine's entry says so
    lastDosError = RunDosProgram(path, tail, childExitCode);
    return;
  }
  std::string tailText(tail.Text(), tail.Length() > 126 ? 126 : tail.Length());
  // Windows programs find their arguments after their own name.
  std::string commandLine = "\"" + where.path + "\"";
  if (!tailText.empty()) commandLine += " " + tailText;
  std::vector<char> environment = host::ChildEnvironment(tailText, {});

  FlushStandardOutput();  // the driver's lines stand before the child's
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child;
  if (!host::StartProcess(where.path.c_str(), &commandLine[0], 0, environment.data(), nullptr, &startup, &child)) {
    lastDosError = host::DosErrorOf(GetLastError());
    return;
  }
  ::CloseHandle(child.hThread);
  DWORD code = 0;
  if (WaitForSingleObject(child.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(child.hProcess, &code)) {
    ::CloseHandle(child.hProcess);
    lastDosError = dosGeneralFailure;
    return;
  }
  ::CloseHandle(child.hProcess);
  childExitCode = host::CompletionOf(code);
}

uint16_t ChildExitCode() { return childExitCode; }

namespace host {
void ResetProcessState() {
  ResetMemory();
  childExitCode = 0;
}
}  // namespace host

}  // namespace zel
