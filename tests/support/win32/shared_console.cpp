#include "support/win32/shared_console.h"

namespace zel {
namespace testing {

namespace {

BOOL WINAPI Swallow(DWORD) { return TRUE; }

}  // namespace

SharedConsole::SharedConsole() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) kept_.push_back(GetStdHandle(which));
  FreeConsole();
  made_ = AllocConsole() != 0;
  SetStdHandle(STD_INPUT_HANDLE, kept_[0]);
  SetStdHandle(STD_OUTPUT_HANDLE, kept_[1]);
  SetStdHandle(STD_ERROR_HANDLE, kept_[2]);
  SetConsoleCtrlHandler(Swallow, TRUE);
}

SharedConsole::~SharedConsole() {
  SetConsoleCtrlHandler(Swallow, FALSE);
  FreeConsole();
}

void SharedConsole::CtrlC() const { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }

}  // namespace testing
}  // namespace zel
