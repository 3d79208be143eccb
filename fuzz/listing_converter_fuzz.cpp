// The listing converter on any listing with any include files. The input
// holds the listing and the include files A.BI, B.BI, C.BI, D.BI (beside
// the source), E.BI (in a directory of INCLUDE) and F.BI (on PATH),
// separated by the byte 0x1E.
#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "common/exit_codes.h"
#include "fuzz_support.h"
#include "platform/dos_services.h"
#include "report/include_stack.h"
#include "report/listing_converter.h"
#include "report/report_file.h"
#include "support/program_end.h"

using namespace zel;
using namespace zel::fuzz;

namespace {

const char* const fileNames[] = {"PROG.LST", "A.BI", "B.BI", "C.BI", "D.BI", "INC/E.BI", "SUB/F.BI"};
constexpr size_t fileCount = sizeof fileNames / sizeof fileNames[0];

bool IsSourceLine(const std::string& line) {
  static const char pattern[] = " ????   ????    ";
  if (line.size() < 16) return false;
  for (size_t i = 0; i < 16; ++i) {
    if ((pattern[i] == ' ') != (line[i] == ' ')) return false;
  }
  return true;
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Each report line is "path (line) message": a full path naming a file
// that exists, and the number of a listed source line.
void CheckReport(const std::string& report, const std::vector<std::string>& listing,
                 const std::string& context) {
  size_t sourceLines = 0;
  size_t errorLines = 0;
  for (const std::string& line : listing) {
    if (IsSourceLine(line)) {
      ++sourceLines;
    } else if (line.find('\x07') != std::string::npos) {
      ++errorLines;
    }
  }
  size_t reportLines = 0;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find("\r\n", start);
    Check(end != std::string::npos, "a report line without CR LF", Shown(report) + "\n" + context);
    std::string line = report.substr(start, end - start);
    start = end + 2;
    ++reportLines;
    std::string where = "report line " + Shown(line) + "\n" + context;
    size_t open = line.find(" (");
    Check(open != std::string::npos, "a report line without \" (\"", where);
    size_t close = line.find(") ", open);
    Check(close != std::string::npos, "a report line without \") \"", where);
    std::string path = line.substr(0, open);
    std::string number = line.substr(open + 2, close - open - 2);
    Check(IsFullDosPath(path), "a report path that is not a full DOS path", where);
    Check(IsDigits(number), "a report line number that is not decimal", where);
    Check(number.size() == 1 || number[0] != '0', "a report line number with a leading zero", where);
    Check(std::stoul(number) <= sourceLines, "a report line number past the listed source lines", where);
    FindFirstFile(BoundedOf<79>(path), attrAnyFile);
    Check(lastDosError == 0, "a report path that names no file", where);
  }
  Check(reportLines <= errorLines, "more report lines than error lines",
        Shown(report) + "\n" + context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  std::vector<std::string> files = Sections(data, size, fileCount);
  ClearScratch();
  WriteScratchFile("PROG.BAS", "PRINT\r\n");
  for (size_t i = 0; i < fileCount; ++i) WriteScratchFile(fileNames[i], files[i]);
  ResetDriverState();
  ReturnToRoot();
  ResetCapture();
  std::string context = "listing " + Shown(files[0]);
  for (size_t i = 1; i < fileCount; ++i) context += std::string("\n") + fileNames[i] + " " + Shown(files[i]);

  std::set<int> before = OpenDescriptors();
  bool ok = false;
  try {
    ConvertListing("REPORT.TXT", "PROG.BAS", "PROG.LST", ok);
  } catch (const testing::ProgramEnded& ended) {
    // Only a sixth include level stops the conversion; the main source
    // is never used up, so no frame is asked for while none is held.
    CloseNewDescriptors(before);
    std::string output = CapturedOutput();
    Check(ended.haltCode == haltDriverError && output == "STACK OVERFLOW\r\n",
          "the conversion stopped other than by a sixth include level", Shown(output) + "\n" + context);
    Check(reportFile.mode == TextMode::closed, "the report is left open at a stop", context);
    Check(includeDepth == includeStackSize + 1, "a stop before the stack is full", context);
    CheckReport(ReadScratchFile("REPORT.TXT"), ExpectedLines(files[0], 255), context);
    return 0;
  }
  Check(ok, "the conversion failed with every file there", context);
  Check(CloseNewDescriptors(before) == 0, "the conversion left a file open", context);
  Check(CapturedOutput().empty(), "the conversion printed to the console", context);
  Check(reportFile.mode == TextMode::closed, "the report is left open", context);
  Check(includeDepth >= 1 && includeDepth <= includeStackSize + 1, "include depth outside the stack",
        std::to_string(includeDepth) + "\n" + context);
  CheckReport(ReadScratchFile("REPORT.TXT"), ExpectedLines(files[0], 255), context);
  return 0;
}
