#include "platform/win32/dos_worker.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <vector>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/win32/host.h"
#include "platform/win32/process_start.h"

namespace zel {
namespace host {

namespace {

const char itemName[] = "=ZEL_DOS_WORKER";
const char workerMark[] = "Z2";

// What a worker runs: the program, its tail, TEMP and TMP, the job's pipes
// as handles of the worker, and the drives' current directories, the
// job's last, which the worker makes current in that order.
struct Order {
  std::string path;
  std::string tail;
  std::string scratch;
  HANDLE output = nullptr;
  HANDLE errors = nullptr;
  std::vector<std::string> directories;
};

const char hexDigits[] = "0123456789ABCDEF";

void PutHex(std::string& out, const std::string& bytes) {
  out += '.';
  for (unsigned char byte : bytes) {
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 15];
  }
}

int HexValue(char digit) {
  const char* at = strchr(hexDigits, digit);
  return digit != 0 && at != nullptr ? static_cast<int>(at - hexDigits) : -1;
}

bool TakeHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexValue(hex[i]);
    int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;  // no NUL in a DOS text
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::string HandleText(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

HANDLE HandleOf(const std::string& text) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(strtoull(text.c_str(), nullptr, 10)));
}

// "Z2.path.tail.scratch.output.errors.directory..." as the worker reads it.
bool Parse(const std::string& value, Order& order) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t dot = value.find('.'); dot != std::string::npos; dot = value.find('.', start)) {
    fields.push_back(value.substr(start, dot - start));
    start = dot + 1;
  }
  fields.push_back(value.substr(start));
  std::string output, errors;
  if (fields.size() < 7 || fields[0] != workerMark || !TakeHex(fields[1], order.path) || order.path.empty() ||
      !TakeHex(fields[2], order.tail) || order.tail.size() > 126 || !TakeHex(fields[3], order.scratch) ||
      !TakeHex(fields[4], output) || !TakeHex(fields[5], errors)) {
    return false;
  }
  order.output = HandleOf(output);
  order.errors = HandleOf(errors);
  order.directories.assign(fields.size() - 6, std::string());
  for (size_t i = 6; i < fields.size(); ++i) {
    if (!TakeHex(fields[i], order.directories[i - 6])) return false;
  }
  return true;
}

bool ReadWhole(HANDLE pipe, void* into, DWORD count) {
  char* at = static_cast<char*>(into);
  while (count > 0) {
    DWORD got = 0;
    if (!ReadFile(pipe, at, count, &got, nullptr) || got == 0) return false;
    at += got;
    count -= got;
  }
  return true;
}

bool WriteWhole(HANDLE pipe, const void* from, DWORD count) {
  const char* at = static_cast<const char*>(from);
  while (count > 0) {
    DWORD put = 0;
    if (!WriteFile(pipe, at, count, &put, nullptr) || put == 0) return false;
    at += put;
    count -= put;
  }
  return true;
}

// The value of the worker's item, taken out of the environment; empty
// when there is none.
std::string TakeItem() {
  std::string value;
  char* block = GetEnvironmentStringsA();
  size_t nameLength = sizeof itemName - 1;
  for (const char* entry = block; entry != nullptr && *entry != 0; entry += strlen(entry) + 1) {
    if (strncmp(entry, itemName, nameLength) == 0 && entry[nameLength] == '=') value = entry + nameLength + 1;
  }
  if (block != nullptr) FreeEnvironmentStringsA(block);
  if (!value.empty()) SetEnvironmentVariableA(itemName, nullptr);
  return value;
}

bool TakeOrder(HANDLE orders, Order& order) {
  uint32_t length = 0;
  if (!ReadWhole(orders, &length, sizeof length) || length > 65536) return false;
  std::string text(length, '\0');
  return ReadWhole(orders, &text[0], length) && Parse(text, order);
}

// TEMP or TMP as the driver had it when the worker started.
struct KeptVariable {
  const char* name;
  bool set;
  std::string value;
};

KeptVariable Kept(const char* name) {
  char value[32768];
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  bool set = length > 0 && length < sizeof value;
  return {name, set, set ? std::string(value, length) : std::string()};
}

// TEMP and TMP for the next program: the scratch directory, or the
// driver's own.
void SetScratch(const std::string& scratch, const KeptVariable (&kept)[2]) {
  for (const KeptVariable& variable : kept) {
    const char* value = !scratch.empty() ? scratch.c_str() : variable.set ? variable.value.c_str() : nullptr;
    SetEnvironmentVariableA(variable.name, value);
  }
}

void CloseIfOpen(void*& handle) {
  if (handle != nullptr) ::CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

bool StartDosWorker(DosWorker& worker) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE ordersRead = nullptr, reportsWrite = nullptr, orders = nullptr, reports = nullptr;
  HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = nul != INVALID_HANDLE_VALUE && CreatePipe(&ordersRead, &orders, &inherited, 0) &&
            CreatePipe(&reports, &reportsWrite, &inherited, 0);
  // The driver's ends stay the driver's.
  if (ok) ok = SetHandleInformation(orders, HANDLE_FLAG_INHERIT, 0) && SetHandleInformation(reports, HANDLE_FLAG_INHERIT, 0);
  // It inherits these three alone: workers are started side by side, and
  // none may hold another's pipes.
  HANDLE inheritedOnes[3] = {ordersRead, reportsWrite, nul};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  if (ok) {
    ok = InitializeProcThreadAttributeList(list, 1, 0, &size) &&
         UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inheritedOnes, sizeof inheritedOnes,
                                   nullptr, nullptr);
  }
  PROCESS_INFORMATION child;
  if (ok) {
    std::vector<char> environment = ChildEnvironment(std::string(), {std::string(itemName) + "=" + workerMark});
    std::string commandLine = "\"" + ProgramPath() + "\"";
    STARTUPINFOEXA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = ordersRead;
    startup.StartupInfo.hStdOutput = reportsWrite;
    startup.StartupInfo.hStdError = nul;
    startup.lpAttributeList = list;
    ok = host::StartProcess(ProgramPath().c_str(), &commandLine[0], EXTENDED_STARTUPINFO_PRESENT, environment.data(),
                            nullptr, &startup.StartupInfo, &child);
    DeleteProcThreadAttributeList(list);
  }
  for (HANDLE handle : {ordersRead, reportsWrite, nul}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!ok) {
    for (HANDLE handle : {orders, reports}) {
      if (handle != nullptr) ::CloseHandle(handle);
    }
    return false;
  }
  ::CloseHandle(child.hThread);
  worker.process = child.hProcess;
  worker.orders = orders;
  worker.reports = reports;
  return true;
}

bool HandToDosWorker(DosWorker& worker, const DosName& path, const LineText& tail, const NameText& directory,
                     const std::string& scratch, void* output, void* errors) {
  // The worker's copies may be inherited by a host program its DOS program
  // starts, as the handles a program is given are.
  HANDLE self = GetCurrentProcess();
  HANDLE theirOutput = nullptr;
  HANDLE theirErrors = nullptr;
  bool ok = DuplicateHandle(self, output, worker.process, &theirOutput, 0, TRUE, DUPLICATE_SAME_ACCESS) != 0;
  if (ok && errors != output) {
    ok = DuplicateHandle(self, errors, worker.process, &theirErrors, 0, TRUE, DUPLICATE_SAME_ACCESS) != 0;
  } else {
    theirErrors = theirOutput;
  }
  ::CloseHandle(output);
  if (errors != output) ::CloseHandle(errors);
  if (!ok) return false;
  std::string order = workerMark;
  PutHex(order, std::string(path.Text(), path.Length()));
  PutHex(order, std::string(tail.Text(), tail.Length() > 126 ? 126 : tail.Length()));
  PutHex(order, scratch);
  PutHex(order, HandleText(theirOutput));
  PutHex(order, HandleText(theirErrors));
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    if (!DriveExists(letter) || letter == directory.At(1)) continue;
    DosName current = DriveDirectory(letter);
    PutHex(order, std::string(1, static_cast<char>(letter)) + ":" + std::string(current.Text(), current.Length()));
  }
  PutHex(order, std::string(directory.Text(), directory.Length()));
  uint32_t length = static_cast<uint32_t>(order.size());
  return WriteWhole(worker.orders, &length, sizeof length) &&
         WriteWhole(worker.orders, order.data(), static_cast<DWORD>(order.size()));
}

bool TakeDosWorkerReport(DosWorker& worker, uint16_t& startError, uint16_t& completion) {
  uint16_t words[2] = {0, 0};
  if (!ReadWhole(worker.reports, words, sizeof words)) return false;
  startError = words[0];
  completion = words[1];
  return true;
}

void EndDosWorker(DosWorker& worker, bool atOnce) {
  if (worker.process == nullptr) return;
  if (atOnce) TerminateProcess(worker.process, 1);
  CloseIfOpen(worker.orders);  // an idle worker ends at the end of its orders
  WaitForSingleObject(worker.process, INFINITE);
  CloseIfOpen(worker.reports);
  CloseIfOpen(worker.process);
}

void ServeAsDosWorker() {
  if (TakeItem() != workerMark) return;
  HANDLE orders = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE reports = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE between = GetStdHandle(STD_ERROR_HANDLE);  // NUL, while no program runs
  SetHandleInformation(orders, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(reports, HANDLE_FLAG_INHERIT, 0);
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  SetStdHandle(STD_INPUT_HANDLE, input);
  SetStdHandle(STD_OUTPUT_HANDLE, between);
  char name[] = "zel";
  char noArguments[] = "";
  char* argv[] = {name, noArguments, nullptr};
  std::string error;
  if (!StartHost(2, argv, error)) ExitProcess(1);  // the driver finds no report
  const KeptVariable kept[2] = {Kept("TEMP"), Kept("TMP")};
  Order order;
  while (TakeOrder(orders, order)) {
    SetStdHandle(STD_OUTPUT_HANDLE, order.output);
    SetStdHandle(STD_ERROR_HANDLE, order.errors);
    SetScratch(order.scratch, kept);
    for (const std::string& directory : order.directories) ChangeDirectory(DosName(directory.c_str()));
    uint16_t words[2] = {0, 0};
    words[0] = RunDosProgram(DosName(order.path.c_str()), LineText(order.tail.c_str()), words[1]);
    if (words[0] != 0) words[1] = 0;
    FlushStandardOutput();
    // The job's pipes are let go of before the report, so that the driver
    // has all the program wrote once it has the report.
    SetStdHandle(STD_OUTPUT_HANDLE, between);
    SetStdHandle(STD_ERROR_HANDLE, between);
    ::CloseHandle(order.output);
    if (order.errors != order.output) ::CloseHandle(order.errors);
    if (!WriteWhole(reports, words, sizeof words)) break;
  }
  ExitProcess(0);
}

}  // namespace host
}  // namespace zel
