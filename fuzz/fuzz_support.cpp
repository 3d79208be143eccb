#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/driver_state.h"
#include "common/lead_byte.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/posix/host.h"
#include "report/include_stack.h"

namespace zel {
namespace fuzz {

namespace {

std::string root;
std::string capturePath;
int captureHandle = -1;

void Die(const std::string& why) {
  fprintf(stderr, "fuzz set-up failed: %s\n", why.c_str());
  abort();
}

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) Die("mkdir " + path);
}

// Host directories in front of a host list, so that the DOS view sees them
// and the host tools (the symbolizer) are still found.
void PrependHostList(const char* name, const std::string& directory) {
  const char* old = getenv(name);
  std::string value = directory;
  if (old != nullptr && old[0] != 0) value += std::string(":") + old;
  setenv(name, value.c_str(), 1);
}

// Removes the plain files of a directory; its subdirectories stay.
void RemoveFilesIn(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) Die("cannot clear " + directory);
  while (struct dirent* entry = readdir(dir)) {
    std::string path = directory + "/" + entry->d_name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace

void StartOnce() {
  if (!root.empty()) return;
  char pattern[] = "/tmp/ZFXXXXXX";  // an 8.3 name, so that the DOS view can hold it
  if (mkdtemp(pattern) == nullptr) Die("mkdtemp");
  root = pattern;
  for (const char* sub : {"SUB", "INC", "LIBS"}) MakeDirectory(root + "/" + sub);
  if (chdir(root.c_str()) != 0) Die("chdir");

  // The console goes to a file beside the scratch directory, not into it.
  capturePath = root + ".out";
  captureHandle = open(capturePath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (captureHandle < 0 || dup2(captureHandle, 1) < 0) Die("capture");

  PrependHostList("PATH", root + "/SUB");
  setenv("INCLUDE", (root + "/INC").c_str(), 1);
  setenv("LIB", (root + "/LIBS").c_str(), 1);
  setenv("ZEL_DRIVES", ("C=" + root).c_str(), 1);
  char name[] = "zel";
  char* argv[] = {name, nullptr};
  std::string error;
  if (!host::StartHost(1, argv, error)) Die(error);
  StartReportModule();
  // The scratch directory goes when the fuzzer ends normally.
  atexit([] {
    std::string command = "rm -rf '" + root + "' '" + capturePath + "'";
    if (system(command.c_str()) != 0) {
    }
  });
}

const std::string& ScratchRoot() { return root; }

void ClearScratch() {
  for (const char* sub : {"", "/SUB", "/INC", "/LIBS"}) RemoveFilesIn(root + sub);
}

void WriteScratchFile(const std::string& relative, const std::string& bytes) {
  std::ofstream out(root + "/" + relative, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) Die("cannot write " + relative);
}

std::string ReadScratchFile(const std::string& relative) {
  std::ifstream in(root + "/" + relative, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

void ResetCapture() {
  FlushStandardOutput();
  if (ftruncate(1, 0) != 0 || lseek(1, 0, SEEK_SET) != 0) Die("capture reset");
}

std::string CapturedOutput() {
  FlushStandardOutput();
  std::ifstream in(capturePath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ResetDriverState() {
  driverState = DriverState();
  driverState.linkWanted = true;
  driverState.checkDates = true;
  driverState.startDirectory = "C:\\";
  StartReportModule();
}

void ReturnToRoot() { ChangeDirectory(DosName("C:\\")); }

// Descriptors of regular files only: those are what the driver's text
// files hold. The host backend keeps descriptors of its own across calls
// (the notification queue of its directory listings, a large directory it
// probes), which are neither files left open nor the caller's to close.
std::set<int> OpenDescriptors() {
  std::set<int> open;
  for (int fd = 0; fd < 128; ++fd) {
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) open.insert(fd);
  }
  return open;
}

int CloseNewDescriptors(const std::set<int>& before) {
  int count = 0;
  for (int fd : OpenDescriptors()) {
    if (before.count(fd) == 0) {
      close(fd);
      ++count;
    }
  }
  return count;
}

std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char byte : text) {
    if (byte >= 32 && byte < 127 && byte != '\\') {
      out += static_cast<char>(byte);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return "\"" + out + "\"";
}

void Finding(const char* what, const std::string& detail) {
  fprintf(stderr, "\n*** invariant broken: %s\n%s\n", what, detail.c_str());
  fflush(stderr);
  abort();
}

std::vector<std::string> Sections(const uint8_t* data, size_t size, size_t parts) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0x1E && out.size() < parts) {
      out.emplace_back();
    } else {
      out.back() += static_cast<char>(data[i]);
    }
  }
  out.resize(parts);
  return out;
}

std::vector<bool> SecondBytes(const std::string& text) {
  std::vector<bool> second(text.size(), false);
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) second[++i] = true;
  }
  return second;
}

std::vector<std::string> ExpectedLines(const std::string& bytes, size_t capacity) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size() && bytes[i] != 0x1A) {
    std::string line;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != 0x1A) {
      if (line.size() < capacity) line += bytes[i];
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '\r') {
      ++i;
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    } else if (i < bytes.size() && bytes[i] == '\n') {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

bool IsFullDosPath(const std::string& path) {
  return path.size() >= 3 && path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\';
}

}  // namespace fuzz
}  // namespace zel
