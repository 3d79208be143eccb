// The argument scanner on any argument lines, scanned one after the other
// as the lines of ZEL.CFG are.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "common/bounded_string.h"
#include "driver/argument_scanner.h"
#include "driver/next_token.h"
#include "fuzz_support.h"
#include "option_checks.h"
#include "support/program_end.h"

using namespace zel;
using namespace zel::fuzz;

namespace {

bool IsSeparator(uint8_t byte) { return byte <= 32 || byte == ','; }

// NextToken over the whole line: positions stay in the line and move on,
// tokens are at most 80 bytes of non-separators, and the walk ends.
void CheckTokens(const LineText& line, const std::string& context) {
  uint16_t position = 1;
  NameText token;
  for (int steps = 0;; ++steps) {
    uint16_t before = position;
    NextToken(line, position, token);
    std::string where = "position " + std::to_string(position) + ", token " + Shown(TextOf(token)) +
                        "\n" + context;
    Check(position >= before && position <= line.Length() + 1, "token position outside the line", where);
    for (uint16_t i = 1; i <= token.Length(); ++i) {
      Check(!IsSeparator(token.At(i)), "separator inside a token", where);
    }
    if (token.IsEmpty()) {
      Check(position == line.Length() + 1, "empty token before the end of the line", where);
      return;
    }
    Check(position > before, "a token that does not move the position", where);
    Check(steps <= line.Length(), "more tokens than bytes", where);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    StartOnce();
    MakeScanFiles();
    return true;
  }();
  (void)started;
  std::string input(reinterpret_cast<const char*>(data), size);
  ResetDriverState();
  ReturnToRoot();
  ResetCapture();
  ScanInput described = DescribeScanInput(input);
  std::string context = "input " + Shown(input);

  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    LineText line = BoundedOf<255>(input.substr(start, end - start));
    start = end + 1;
    CheckTokens(line, context);
    try {
      ScanArguments(line);
    } catch (const testing::ProgramEnded& ended) {
      CheckScanEnd(ended.haltCode, CapturedOutput(), context);
      CheckDriverState(described, context);
      return 0;
    }
    CheckDriverState(described, context);
    Check(CapturedOutput().empty(), "the scan printed without ending", context);
  }
  return 0;
}
