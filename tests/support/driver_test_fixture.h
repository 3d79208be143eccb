// A fixture for the driver's unit tests: a sandbox mounted as C: with the
// DOS view started in C:\WORK, a fresh DriverState, PATH and LIB emptied,
// and helpers to catch the end of the run and to show the state as text.
#ifndef ZEL_TESTS_SUPPORT_DRIVER_TEST_FIXTURE_H
#define ZEL_TESTS_SUPPORT_DRIVER_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "common/driver_state.h"
#include "driver/program_flow.h"
#include "support/dos_sandbox.h"
#include "support/program_end.h"

namespace zel {
namespace testing {

template <uint16_t N>
std::string TextOf(const BoundedString<N>& text) {
  return std::string(text.Text(), text.Length());
}

// What a run that ended printed, and its halt code (-1: it did not end).
struct EndOfRun {
  std::string output;
  int haltCode;
};

class DriverTest : public ::testing::Test {
 protected:
  // PATH keeps its host value, which names nothing in this DOS view (only
  // the sandbox is mounted), so the shell helpers of the sandbox still work.
  DriverTest() : path_("PATH", getenv("PATH")), lib_("LIB", "") {}

  void SetUp() override {
    sandbox_.MakeDirectory("WORK");
    sandbox_.StartDos("C=" + sandbox_.Root(), "WORK");
    ResetDriverState();
  }

  // The driver's own start-up, from a state with nothing left of an
  // earlier test.
  static void ResetDriverState() {
    driverState = DriverState();
    StartDriverState();
  }

  // Files and directories below the sandbox root (C:\).
  void File(const std::string& relative, const std::string& bytes = "") const {
    sandbox_.WriteFile(relative, bytes);
  }
  void Directory(const std::string& relative) const { sandbox_.MakeDirectory(relative); }

  // Makes PATH name sandbox directories (relative to C:\) in the DOS view,
  // in DOS form, before the host's own PATH.
  void UseDosPath(const std::vector<std::string>& directories) const {
    std::string value;
    for (std::string directory : directories) {
      for (char& c : directory) {
        if (c == '/') c = '\\';
      }
      value += "C:\\" + directory + ";";
    }
    const char* host = getenv("PATH");
    setenv("PATH", (value + (host ? host : "")).c_str(), 1);
  }

  // Runs the action, which must end the run, and gives what it printed.
  static EndOfRun CatchEnd(const std::function<void()>& action) {
    EndOfRun end{"", -1};
    ::testing::internal::CaptureStdout();
    try {
      action();
    } catch (const ProgramEnded& ended) {
      end.haltCode = ended.haltCode;
    }
    end.output = ::testing::internal::GetCapturedStdout();
    return end;
  }

  // Entries of the source table as full paths.
  static std::vector<std::string> Sources() {
    std::vector<std::string> paths;
    for (int16_t i = 1; i <= driverState.sourceCount; ++i) {
      const SourceEntry& entry = SourceAt(i);
      paths.push_back(TextOf(entry.directoryPart) + TextOf(entry.namePart) +
                      TextOf(entry.extensionPart));
    }
    return paths;
  }

  DosSandbox sandbox_;
  ScopedEnvironment path_;
  ScopedEnvironment lib_;
};

}  // namespace testing
}  // namespace zel

#endif
