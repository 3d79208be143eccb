// The metacommand scan on any BASIC source: the leading lines are read, and
// the text after each $USES and $OPTION goes through the argument scanner.
#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>

#include "driver/source_metacommands.h"
#include "common/bounded_string.h"
#include "fuzz_support.h"
#include "option_checks.h"
#include "support/program_end.h"

using namespace zel;
using namespace zel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    StartOnce();
    MakeScanFiles();
    return true;
  }();
  (void)started;
  std::string input(reinterpret_cast<const char*>(data), size);
  WriteScratchFile("FUZZ.BAS", input);
  ResetDriverState();
  ReturnToRoot();
  ResetCapture();
  // Every metacommand text comes from the input, so the input bounds what
  // the texts can put into the sets.
  ScanInput described = DescribeScanInput(input);
  std::string context = "source " + Shown(input);

  std::set<int> before = OpenDescriptors();
  try {
    ScanMetacommands("FUZZ.BAS");
  } catch (const testing::ProgramEnded& ended) {
    // The run ends with the source still open, as a DOS program may.
    CloseNewDescriptors(before);
    CheckScanEnd(ended.haltCode, CapturedOutput(), context);
    CheckDriverState(described, context);
    return 0;
  }
  Check(CloseNewDescriptors(before) == 0, "the scan left a file open", context);
  Check(CapturedOutput().empty(), "the scan printed without ending", context);
  CheckDriverState(described, context);
  return 0;
}
