// envrun: runs a Windows program with exactly the environment given, as
// `env -i` does on a POSIX host. Wine builds a program's environment from
// its own settings and rewrites PATH, TEMP and COMSPEC, so the host side of
// a test (tests/dos/run_batch.sh) starts the program through this one.
//
//   envrun NAME=VALUE... -- PROGRAM [ARGUMENT...]
//
// A later setting of a name replaces an earlier one. The program gets its
// arguments joined by single blanks after its quoted name, the standard
// handles of envrun, and envrun's current directory; envrun ends with its
// exit code.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/win32/process_start.h"

namespace {

std::string NameOf(const std::string& setting) { return setting.substr(0, setting.find('=', 1)); }

}  // namespace

int main(int argc, char** argv) {
  // Windows names are the same in any case.
  int at = 1;
  std::vector<std::string> settings;
  for (; at < argc && strcmp(argv[at], "--") != 0; ++at) {
    std::string setting = argv[at];
    for (auto it = settings.begin(); it != settings.end(); ++it) {
      if (_stricmp(NameOf(*it).c_str(), NameOf(setting).c_str()) == 0) {
        settings.erase(it);
        break;
      }
    }
    settings.push_back(setting);
  }
  if (at + 1 >= argc) {
    fprintf(stderr, "usage: envrun NAME=VALUE... -- PROGRAM [ARGUMENT...]\n");
    return 125;
  }
  std::vector<char> environment;
  for (const std::string& setting : settings) environment.insert(environment.end(), setting.c_str(), setting.c_str() + setting.size() + 1);
  if (environment.empty()) environment.push_back(0);
  environment.push_back(0);
  const char* program = argv[at + 1];
  std::string commandLine = std::string("\"") + program + "\"";
  for (int i = at + 2; i < argc; ++i) commandLine += std::string(" ") + argv[i];

  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child;
  // Started as the Windows backend starts its children, so that a start
  // Wine fails now and then under load is tried again here too.
  bool started = zel::host::StartProcess(program, &commandLine[0], 0, environment.data(), nullptr, &startup, &child);
  DWORD error = started ? 0 : GetLastError();
  if (!started) {
    fprintf(stderr, "envrun: cannot start %s (error %lu)\n", program, error);
    return 126;
  }
  CloseHandle(child.hThread);
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  return static_cast<int>(code);
}
