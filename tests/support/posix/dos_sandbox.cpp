#include "support/dos_sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <stdexcept>

#include "host.h"

namespace zel {
namespace testing {

DosSandbox::DosSandbox() {
  char pattern[] = "/tmp/ZTXXXXXX";  // an 8.3 name, so that Z: can name it
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  char cwd[4096];
  previousDirectory_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (chdir(root_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

DosSandbox::~DosSandbox() {
  if (chdir(previousDirectory_.c_str()) != 0) {
    // nothing more to do in a destructor
  }
  std::string command = "chmod -R u+rwx '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
  if (system(command.c_str()) != 0) {
  }
}

void DosSandbox::MakeDirectory(const std::string& relative) const {
  std::string command = "mkdir -p '" + Host(relative) + "'";
  if (system(command.c_str()) != 0) throw std::runtime_error("mkdir failed: " + relative);
}

bool DosSandbox::Exists(const std::string& relative) const {
  struct stat info;
  return lstat(Host(relative).c_str(), &info) == 0;
}

void DosSandbox::SetAge(const std::string& relative, long secondsFromNow) const {
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct timeval times[2];
  times[0].tv_sec = now.tv_sec + secondsFromNow;
  times[0].tv_usec = 0;
  times[1] = times[0];
  if (utimes(Host(relative).c_str(), times) != 0) throw std::runtime_error("utimes failed");
}

void DosSandbox::SetModificationTime(const std::string& relative, long hostSeconds) const {
  struct timeval times[2];
  times[0].tv_sec = hostSeconds;
  times[0].tv_usec = 0;
  times[1] = times[0];
  if (utimes(Host(relative).c_str(), times) != 0) throw std::runtime_error("utimes failed");
}

void DosSandbox::SetDosAttributes(const std::string& relative, const std::string& value) const {
  if (setxattr(Host(relative).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0) {
    throw std::runtime_error("setxattr failed on " + relative);
  }
}

void DosSandbox::MakeReadOnly(const std::string& relative) const {
  if (chmod(Host(relative).c_str(), 0444) != 0) throw std::runtime_error("chmod failed");
}

void DosSandbox::InstallTool(const std::string& tool, const std::string& relative) const {
  std::string command = "cp '" + std::string(ZEL_TOOLS_DIR) + "/" + tool + "' '" + Host(relative) + "'";
  if (system(command.c_str()) != 0) throw std::runtime_error("cannot install " + tool);
}

void DosSandbox::StartDos(const std::string& drives, const std::string& relative) const {
  if (chdir(relative.empty() ? root_.c_str() : Host(relative).c_str()) != 0) {
    throw std::runtime_error("chdir failed: " + relative);
  }
  if (drives.empty()) {
    unsetenv("ZEL_DRIVES");
  } else {
    setenv("ZEL_DRIVES", drives.c_str(), 1);
  }
  char name[] = "zel";
  char* argv[] = {name, nullptr};
  std::string error;
  if (!host::StartHost(1, argv, error)) throw std::runtime_error(error);
}

}  // namespace testing
}  // namespace zel
