// The scratch directory of a tool that runs beside others: tools of the era
// write their temporary files under fixed names into TEMP or TMP, so each
// gets a fresh directory of its own there, which DOS can name, removed with
// whatever the tool left in it.
#include <errno.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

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

// Where the scratch directory goes: the driver's TEMP, its TMP, the host's
// /tmp, the first that DOS can name, or else the tool's own directory.
std::string ScratchBase(const std::string& toolDir) {
  for (const char* variable : {"TEMP", "TMP"}) {
    const char* value = getenv(variable);
    if (value != nullptr && UsableBase(value)) return value;
  }
  if (UsableBase("/tmp")) return "/tmp";
  return toolDir;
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

void RemoveJobDirectory(const std::string& hostDir) {
  if (hostDir.empty()) return;
  // Depth first, never through a link: only what lies inside goes.
  nftw(hostDir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace host
}  // namespace zel
