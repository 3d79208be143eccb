// What the machine's end-to-end tests share: a temporary directory mounted
// as C: alone, programs written into it byte by byte, and runs of dosrun
// (or zel) there.
#ifndef ZEL_TESTS_MACHINE_E2E_MACHINE_FIXTURE_H
#define ZEL_TESTS_MACHINE_E2E_MACHINE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.MakeDirectory("C"); }

  // Runs dosrun (or another program) in C:\ with C: the only drive and no
  // command interpreter (which Wine sets).
  ZelResult Run(const std::vector<std::string>& arguments, const std::string& program = DOSRUN_BINARY,
                std::vector<std::pair<std::string, std::string>> environment = {}) const {
    ZelRun run;
    run.program = program;
    run.directory = dir_.Host("C");
    run.arguments = arguments;
    run.unset = {"COMSPEC"};
    environment.emplace_back("ZEL_DRIVES", "C=" + dir_.Host("C"));
    run.environment = environment;
    return RunZel(run);
  }
  // A .COM file of these bytes in C:\.
  void Program(const std::string& name, const std::string& bytes) const { dir_.WriteFile("C/" + name, bytes); }
  // One of the 16-bit test tools, copied into C:\.
  void Tool(const std::string& tool, const std::string& name) const {
    dir_.CopyIn(std::string(ZEL_DOS_TOOLS_DIR) + "/" + tool, "C/" + name);
  }

  TempDosDirectory dir_;
};

// An .EXE file: a 32-byte header, then the image.
std::string ExeFile(const std::string& image, uint16_t minExtra = 0x10, uint16_t ip = 0,
                    const std::vector<std::pair<uint16_t, uint16_t>>& relocations = {});

}  // namespace e2e
}  // namespace zel

#endif
