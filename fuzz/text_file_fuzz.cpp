// The text-file line reader on any file, into a target of a capacity that
// the first input byte picks: every line as the reading rules give it,
// never longer than the target, never holding CR, LF or Ctrl-Z, and reads
// at the end giving empty lines.
#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "fuzz_support.h"
#include "platform/text_file.h"

using namespace zel;
using namespace zel::fuzz;

namespace {

const uint16_t capacities[] = {1, 2, 16, 79, 80, 254, 255, 300};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (size == 0) return 0;
  uint16_t capacity = capacities[data[0] % (sizeof capacities / sizeof capacities[0])];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  WriteScratchFile("INPUT.TXT", bytes);
  std::vector<std::string> expected = ExpectedLines(bytes, capacity);
  std::string context = "capacity " + std::to_string(capacity) + ", file " + Shown(bytes);

  std::set<int> before = OpenDescriptors();
  TextFile file;
  Check(OpenTextFile(file, "INPUT.TXT") == 0, "cannot open the input", context);
  // The target has exactly the capacity, so that a byte written past it is
  // seen by the address sanitizer.
  std::vector<uint8_t> target(capacity);
  size_t count = 0;
  while (!AtEndOfFile(file)) {
    uint16_t length = 0xFFFF;
    ReadLineBytes(file, target.data(), capacity, length);
    std::string line(reinterpret_cast<const char*>(target.data()), length <= capacity ? length : 0);
    std::string where = "line " + std::to_string(count + 1) + " " + Shown(line) + "\n" + context;
    Check(length <= capacity, "a line longer than its target", where);
    for (char byte : line) {
      Check(byte != '\r' && byte != '\n' && byte != 0x1A, "CR, LF or Ctrl-Z inside a line", where);
    }
    Check(count < expected.size(), "more lines than the file holds", where);
    Check(line == expected[count], "a line other than the file holds",
          where + "\nexpected " + Shown(expected[count]));
    ++count;
  }
  Check(count == expected.size(), "fewer lines than the file holds",
        std::to_string(count) + " of " + std::to_string(expected.size()) + "\n" + context);
  for (int i = 0; i < 2; ++i) {
    uint16_t length = 0xFFFF;
    ReadLineBytes(file, target.data(), capacity, length);
    Check(length == 0, "a read at the end gives a line", context);
  }
  CloseTextFile(file);
  Check(CloseNewDescriptors(before) == 0, "the reader left the file open", context);
  return 0;
}
