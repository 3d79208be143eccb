// The scratch directory of a tool that runs beside others: tools of the era
// write their temporary files under fixed names into TEMP or TMP, so each
// gets an empty directory of its own there, which DOS can name. What a tool
// leaves in it is removed with it; one that it leaves empty serves the
// next tool (making and removing a directory costs more than looking into
// it), and goes as the run ends.
#include <dirent.h>
#include <errno.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/scratch_name.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

// Room for the scratch directory's name ("\ZJ123456") and a file in it.
constexpr size_t longestBase = maxDosDirectoryPart - 1 - 9 - 13;

// A directory on the drives, short enough that DOS can name a file in a
// directory made in it.
bool UsableBase(const std::string& hostDir) {
  struct stat info;
  std::string dos;
  return !hostDir.empty() && hostDir[0] == '/' && stat(hostDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         DosPathOfHost(hostDir, dos) && dos.size() <= longestBase;
}

// Where the scratch directories go: the driver's TEMP, its TMP, the host's
// /tmp, the first that DOS can name (chosen once a run), or else the
// tool's own directory.
std::string ScratchBase(const std::string& toolDir) {
  static bool chosen = false;
  static std::string base;
  if (!chosen) {
    chosen = true;
    const char* candidates[] = {getenv("TEMP"), getenv("TMP"), "/tmp"};
    for (const char* candidate : candidates) {
      if (candidate != nullptr && UsableBase(candidate)) {
        base = candidate;
        break;
      }
    }
  }
  return base.empty() ? toolDir : base;
}

// Scratch directories left empty, ready for the next tool, and the
// process they are kept by (a worker forked from the driver has a copy of
// the list, which is not its own).
std::vector<std::string> idle;
pid_t idleKeeper = 0;

std::string Parent(const std::string& hostDir) { return hostDir.substr(0, hostDir.rfind('/')); }

bool IsEmptyDirectory(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return false;
  bool empty = true;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") empty = false;
  }
  closedir(dir);
  return empty;
}

int RemoveEntry(const char* path, const struct stat*, int kind, struct FTW*) {
  if (kind == FTW_DP) {
    rmdir(path);
  } else {
    unlink(path);
  }
  return 0;  // what cannot be removed stays; the walk goes on
}

}  // namespace

bool MakeJobDirectory(const std::string& toolDir, std::string& hostDir) {
  std::string base = ScratchBase(toolDir);
  for (size_t i = 0; i < idle.size(); ++i) {
    if (Parent(idle[i]) != (base == "/" ? "" : base)) continue;
    hostDir = idle[i];
    idle.erase(idle.begin() + static_cast<long>(i));
    return true;
  }
  struct timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned long seed = static_cast<unsigned long>(getpid()) ^ static_cast<unsigned long>(now.tv_nsec);
  for (int attempt = 0; attempt < 100; ++attempt) {
    hostDir = base + (base == "/" ? "" : "/") + NextScratchName(seed);
    if (mkdir(hostDir.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) break;
  }
  hostDir.clear();
  return false;
}

void ReleaseJobDirectory(const std::string& hostDir) {
  if (hostDir.empty()) return;
  if (IsEmptyDirectory(hostDir)) {
    idle.push_back(hostDir);
    idleKeeper = getpid();
    return;
  }
  // Depth first, never through a link: only what lies inside goes.
  nftw(hostDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void RemoveIdleJobDirectories() {
  if (idleKeeper == getpid()) {
    for (const std::string& hostDir : idle) rmdir(hostDir.c_str());
  }
  idle.clear();
}

}  // namespace host
}  // namespace zel
