#include "machine/e2e/hostile_host.h"

#include <windows.h>

#include <stdexcept>

#include "e2e/win32/running_zel.h"
#include "support/win32/wine_drives.h"

namespace zel {
namespace e2e {

namespace {

bool AttributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

// A path that Windows takes as it stands: no device names, no "." or
// "..".
std::string Verbatim(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return "\\\\?\\" + path;
}

}  // namespace

void WriteEntry(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(Verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  bool done = file != INVALID_HANDLE_VALUE &&
              WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!done) throw std::runtime_error("cannot write " + path);
}

std::string ReadEntry(const std::string& path) {
  HANDLE file = CreateFileA(Verbatim(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(file);
  return bytes;
}

void MakeDirectoryEntry(const std::string& path) { CreateDirectoryA(Verbatim(path).c_str(), nullptr); }

bool EntryExists(const std::string& path) {
  return GetFileAttributesA(Verbatim(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine gives a host FIFO or device no attributes: to a DOS program there
// is no such file.
const char* OpenOfAHostDevice() { return "CF=1 AX=0002"; }

std::string WithoutExecuteBits() { return "Windows has no execute permissions: it starts a file by its name"; }
std::string WithoutFileSizeLimit() { return "Windows sets no limit on the size of the files a process writes"; }
std::string WithoutStopFromOutside() {
  return "Windows ends a run from outside with the console's close, log-off and shut-down events, which no "
         "program can send";
}

void MakeHostLink(const std::string& target, const std::string& link) { testing::MakeHostLink(target, link); }

void MakeHostFifo(const std::string& path) { testing::MakeHostFifo(path); }

std::string EndlessDevice() { return "Z:\\dev\\zero"; }

unsigned ModeOf(const std::string&) { return 0; }

void MakeExecutable(const std::string&) {}

long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!AttributesOf(path, data)) return -1;
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

long long ModifiedAt(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!AttributesOf(path, data)) return -1;
  unsigned long long ticks =
      static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
  return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

std::string EntriesOf(const std::string& path) {
  std::string out;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    if (entry.cFileName[0] != '.') out += std::string(entry.cFileName) + "\n";
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return out;
}

std::string OnlyDriveC(const std::string& directory, const std::string& nowhere) {
  return "C=" + directory + ";Z=" + nowhere;
}

bool OnlyWindowsProgramsStart() { return true; }

ZelResult RunWithFileSizeLimit(const ZelRun&, long long) { throw std::logic_error(WithoutFileSizeLimit()); }

const char* NameOf(Stop stop) { return stop == Stop::ctrlC ? "Ctrl-C" : stop == Stop::end ? "end" : "hang-up"; }

}  // namespace e2e
}  // namespace zel
