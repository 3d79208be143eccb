// The layout shared by the fault tests: a temporary directory mounted as
// C: (with C:\WORK current), the stand-in tools in C:\BIN on PATH, and a
// record of the files the driver did not make, to show that they are left
// intact whatever happens.
#ifndef ZEL_TESTS_E2E_FAULT_FIXTURE_H
#define ZEL_TESTS_E2E_FAULT_FIXTURE_H

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/posix/running_zel.h"
#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {

constexpr int driverError = 16;  // the halt code 10000 as the parent sees it

using Environment = std::vector<std::pair<std::string, std::string>>;

inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

const char bcBanner[] = "Stand-in BASIC compiler (test tool of the Zelmor project)\r\n";
const char linkBanner[] = "Stand-in linker (test tool of the Zelmor project)\r\n";

// The console of a good compile and of a good link.
inline std::string CompiledOk(const std::string& name) {
  return "BC " + name + ",," + name + ",\r\n\r\n" + bcBanner + "0 error(s) in " + name + ".BAS\r\n\r\n";
}
inline std::string LinkedOk() { return std::string("LINK @ZEL.$$$\r\n") + linkBanner + "\r\n"; }

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDirectory("C/WORK");
    dir_.MakeDirectory("C/BIN");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "C/BIN/BC.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_masm", "C/BIN/MASM.EXE");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_link", "C/BIN/LINK.EXE");
  }

  // The environment of every run, with `extra` set on top of it.
  Environment RunEnvironment(const Environment& extra) const {
    Environment environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")},
                               {"PATH", dir_.Host("C/BIN")},
                               {"LIB", ""},
                               {"INCLUDE", ""},
                               {"COMSPEC", ""},
                               {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    for (const auto& variable : extra) {
      bool replaced = false;
      for (auto& existing : environment) {
        if (existing.first == variable.first) {
          existing.second = variable.second;
          replaced = true;
        }
      }
      if (!replaced) environment.push_back(variable);
    }
    return environment;
  }

  // A run of zel in a directory below the root, with `extra` set.
  ZelRun RunOf(std::vector<std::string> arguments, const Environment& extra = {},
               const std::string& where = "C/WORK") const {
    ZelRun run;
    run.directory = dir_.Host(where);
    run.arguments = std::move(arguments);
    run.environment = RunEnvironment(extra);
    return run;
  }

  ZelResult Run(std::vector<std::string> arguments, const Environment& extra = {},
                const std::string& where = "C/WORK") const {
    return RunZel(RunOf(std::move(arguments), extra, where));
  }

  // The same, with the fault library loaded into zel.
  ZelResult RunWithFault(std::vector<std::string> arguments, Environment faults) const {
    faults.push_back({"LD_PRELOAD", ZEL_FAULT_LIBRARY});
    return Run(std::move(arguments), faults);
  }

  // The same, with zel's standard output redirected by a shell: `redirect`
  // is ">/dev/full" or ">&-", for instance.
  ZelResult RunRedirected(std::vector<std::string> arguments, const std::string& redirect,
                          const Environment& extra = {}) const {
    ZelRun run;
    run.program = "/bin/sh";
    run.directory = dir_.Host("C/WORK");
    run.arguments = {"-c", "exec \"$0\" \"$@\" " + redirect, ZEL_BINARY};
    for (std::string& argument : arguments) run.arguments.push_back(argument);
    run.environment = RunEnvironment(extra);
    return RunZel(run);
  }

  // A file the driver did not make: written now, checked by ExpectKeptFiles.
  void Keep(const std::string& relative, const std::string& bytes) {
    dir_.WriteFile(relative, bytes);
    kept_[relative] = bytes;
  }
  void ExpectKeptFiles() const {
    for (const auto& file : kept_) EXPECT_EQ(Read(file.first), file.second) << file.first << " was changed";
  }

  // A file whose bytes a stand-in tool reads, outside the DOS view.
  std::string Fixture(const std::string& name, const std::string& bytes) const {
    dir_.WriteFile(name, bytes);
    return dir_.Host(name);
  }

  void UseFaultyCompiler() const { dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/BIN/BC.EXE"); }

  std::string Read(const std::string& relative) const { return dir_.ReadFile(relative); }
  bool Exists(const std::string& relative) const { return dir_.Exists(relative); }
  // The entries of a directory below the root, sorted, one a line.
  std::string Entries(const std::string& relative) const {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.Host(relative).c_str())) {
      while (struct dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += name + "\n";
    return out;
  }

  TempDosDirectory dir_;
  std::map<std::string, std::string> kept_;
};

}  // namespace e2e
}  // namespace zel

#endif
