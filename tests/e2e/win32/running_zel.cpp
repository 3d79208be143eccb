#include "e2e/win32/running_zel.h"

#include <stdexcept>

#include "support/win32/wine_drives.h"

namespace zel {
namespace e2e {

namespace {

HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return file;
}

// A pipe with one end for the test (the writing end, or the reading end)
// and the other for the child.
void MakePipe(HANDLE& read, HANDLE& write, bool keepWritingEnd) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  if (!CreatePipe(&read, &write, &inheritable, 0)) throw std::runtime_error("pipe failed");
  SetHandleInformation(keepWritingEnd ? write : read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

RunningZel::RunningZel(const ZelRun& run, const ChildSetup& setup) {
  if (setup.console) {
    console_.reset(new testing::SharedConsole());
    if (!console_->Made()) throw std::runtime_error("no console of the test's own");
  }
  prepared_ = PrepareRun(run);
  HANDLE input = nullptr;
  if (setup.inputPipe) {
    MakePipe(input, input_, true);
  } else {
    input = InheritableFile(setup.inputFile.empty() ? "NUL" : setup.inputFile);
  }
  HANDLE outputRead, outputWrite, errorRead, errorWrite;
  MakePipe(outputRead, outputWrite, false);
  MakePipe(errorRead, errorWrite, false);
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outputWrite;
  startup.hStdError = setup.oneOutput ? outputWrite : errorWrite;
  BOOL started = CreateProcessA(prepared_.program.c_str(), &prepared_.commandLine[0], nullptr, nullptr, TRUE, 0,
                                prepared_.environment.data(), prepared_.directory.c_str(), &startup, &child_);
  CloseHandle(input);
  CloseHandle(outputWrite);
  CloseHandle(errorWrite);
  if (!started) throw std::runtime_error("cannot start " + prepared_.commandLine);
  deadline_ = GetTickCount() + runTimeLimitMilliseconds;
  outputReader_ = std::thread(&RunningZel::Read, this, outputRead, &result_.output);
  errorReader_ = std::thread(&RunningZel::Read, this, errorRead, &result_.errors);
}

RunningZel::~RunningZel() {
  if (!finished_) {
    TerminateProcess(child_.hProcess, 99);
    Finish();
  }
  if (input_ != nullptr) CloseHandle(input_);
}

void RunningZel::CtrlC() const {
  if (console_ == nullptr) throw std::logic_error("Ctrl-C needs a console of the test's own");
  console_->CtrlC();
}

void RunningZel::Read(HANDLE pipe, std::string* into) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    into->append(buffer, n);
    grown_.notify_all();
  }
  CloseHandle(pipe);
  std::lock_guard<std::mutex> lock(mutex_);
  --streamsOpen_;
  grown_.notify_all();
}

bool RunningZel::WaitForOutput(const std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (result_.output.find(text) != std::string::npos) return true;
    DWORD now = GetTickCount();
    if (streamsOpen_ == 0 || static_cast<int>(deadline_ - now) <= 0) return false;
    grown_.wait_for(lock, std::chrono::milliseconds(deadline_ - now));
  }
}

void RunningZel::Input(const std::string& bytes) {
  DWORD written = 0;
  if (input_ == nullptr || !WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw std::runtime_error("write to the input pipe failed");
  }
}

ZelResult RunningZel::Finish() {
  DWORD now = GetTickCount();
  DWORD left = static_cast<int>(deadline_ - now) > 0 ? deadline_ - now : 0;
  if (WaitForSingleObject(child_.hProcess, left) != WAIT_OBJECT_0) {
    TerminateProcess(child_.hProcess, 99);  // a run that hangs ends here
    WaitForSingleObject(child_.hProcess, INFINITE);
  }
  // Children of its own may hold the streams a little longer.
  outputReader_.join();
  errorReader_.join();
  DWORD code = 0;
  GetExitCodeProcess(child_.hProcess, &code);
  CloseHandle(child_.hThread);
  CloseHandle(child_.hProcess);
  finished_ = true;
  result_.exitStatus = static_cast<int>(code);
  if (prepared_.hostRootMoved) testing::UnmapTestDrives();
  return result_;
}

}  // namespace e2e
}  // namespace zel
