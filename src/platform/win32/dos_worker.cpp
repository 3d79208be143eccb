#include "platform/win32/dos_worker.h"

#include <string.h>
#include <windows.h>

#include <vector>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"
#include "platform/standard_error.h"
#include "platform/win32/host.h"

namespace zel {
namespace host {

namespace {

const char itemName[] = "=ZEL_DOS_WORKER";
const char orderMark[] = "Z1";

// The exit code of a worker that ended by itself: this mark in the top
// byte (the customer bit of Windows' status codes set, which no status of
// the system has), the start error below it, the completion value in the
// low word.
constexpr unsigned long outcomeMark = 0x2A;

// What a worker runs: the program, its tail, and the drives' current
// directories, the job's last, which the worker makes current in that
// order.
struct Order {
  std::string path;
  std::string tail;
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

// "Z1.path.tail.directory..." as the worker reads it.
bool Parse(const std::string& value, Order& order) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t dot = value.find('.'); dot != std::string::npos; dot = value.find('.', start)) {
    fields.push_back(value.substr(start, dot - start));
    start = dot + 1;
  }
  fields.push_back(value.substr(start));
  if (fields.size() < 4 || fields[0] != orderMark) return false;
  if (!TakeHex(fields[1], order.path) || order.path.empty() || !TakeHex(fields[2], order.tail) ||
      order.tail.size() > 126) {
    return false;
  }
  order.directories.assign(fields.size() - 3, std::string());
  for (size_t i = 3; i < fields.size(); ++i) {
    if (!TakeHex(fields[i], order.directories[i - 3])) return false;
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

[[noreturn]] void EndWorker(uint16_t startError, uint16_t completion) {
  FlushStandardOutput();
  ExitProcess(outcomeMark << 24 | static_cast<unsigned long>(startError & 0xFF) << 16 | completion);
}

}  // namespace

std::string DosWorkerItem(const DosName& path, const LineText& tail, const NameText& directory) {
  std::string item = std::string(itemName) + "=" + orderMark;
  PutHex(item, std::string(path.Text(), path.Length()));
  PutHex(item, std::string(tail.Text(), tail.Length() > 126 ? 126 : tail.Length()));
  for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
    if (!DriveExists(letter) || letter == directory.At(1)) continue;
    DosName current = DriveDirectory(letter);
    PutHex(item, std::string(1, static_cast<char>(letter)) + ":" + std::string(current.Text(), current.Length()));
  }
  PutHex(item, std::string(directory.Text(), directory.Length()));
  return item;
}

void ServeAsDosWorker() {
  Order order;
  if (!Parse(TakeItem(), order)) return;
  char name[] = "zel";
  char noArguments[] = "";
  char* argv[] = {name, noArguments, nullptr};
  std::string error;
  if (!StartHost(2, argv, error)) {
    StartMessageLine();
    WriteErrorText(error.c_str());
    EndErrorLine();
    EndWorker(dosPathNotFound, 0);
  }
  for (const std::string& directory : order.directories) ChangeDirectory(DosName(directory.c_str()));
  uint16_t completion = 0;
  uint16_t startError = RunDosProgram(DosName(order.path.c_str()), LineText(order.tail.c_str()), completion);
  EndWorker(startError, startError != 0 ? 0 : completion);
}

bool DosWorkerOutcome(unsigned long exitCode, uint16_t& startError, uint16_t& completion) {
  if (exitCode >> 24 != outcomeMark) return false;
  startError = static_cast<uint16_t>(exitCode >> 16 & 0xFF);
  completion = static_cast<uint16_t>(exitCode & 0xFFFF);
  return true;
}

}  // namespace host
}  // namespace zel
