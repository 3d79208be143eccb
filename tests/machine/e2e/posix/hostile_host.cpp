#include "machine/e2e/hostile_host.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "e2e/posix/running_zel.h"

namespace zel {
namespace e2e {

std::string WithoutExecuteBits() { return std::string(); }
std::string WithoutFileSizeLimit() { return std::string(); }
std::string WithoutStopFromOutside() { return std::string(); }

void MakeHostLink(const std::string& target, const std::string& link) { symlink(target.c_str(), link.c_str()); }

void MakeHostFifo(const std::string& path) { mkfifo(path.c_str(), 0644); }

std::string EndlessDevice() { return "/dev/zero"; }

void WriteEntry(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!(out << bytes)) throw std::runtime_error("cannot write " + path);
}

std::string ReadEntry(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void MakeDirectoryEntry(const std::string& path) { mkdir(path.c_str(), 0755); }

bool EntryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

const char* OpenOfAHostDevice() { return "CF=1 AX=0005"; }

unsigned ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void MakeExecutable(const std::string& path) { chmod(path.c_str(), 0755); }

long long SizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

long long ModifiedAt(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : -1;
}

std::string EntriesOf(const std::string& path) {
  std::string out;
  if (DIR* d = opendir(path.c_str())) {
    while (struct dirent* entry = readdir(d)) {
      if (entry->d_name[0] != '.') out += std::string(entry->d_name) + "\n";
    }
    closedir(d);
  }
  return out;
}

std::string OnlyDriveC(const std::string& directory, const std::string&) { return "C=" + directory; }

bool OnlyWindowsProgramsStart() { return false; }

ZelResult RunWithFileSizeLimit(const ZelRun& run, long long bytes) {
  ChildSetup limited;
  limited.fileSizeLimit = bytes;
  return RunningZel(run, {}, limited).Finish();
}

const char* NameOf(Stop stop) { return stop == Stop::ctrlC ? "SIGINT" : stop == Stop::end ? "SIGTERM" : "SIGHUP"; }

}  // namespace e2e
}  // namespace zel
