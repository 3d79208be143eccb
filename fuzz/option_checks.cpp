#include "option_checks.h"

#include <set>

#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "fuzz_support.h"
#include "platform/dos_services.h"

namespace zel {
namespace fuzz {

namespace {

std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Items are texts without separators, each followed by exactly one blank:
// so no blank leads, no two blanks meet, and no other separator appears.
void CheckSetBytes(const std::string& name, const std::string& set, const std::string& context) {
  std::string where = name + " = " + Shown(set) + "\n" + context;
  Check(set.empty() || set[0] != ' ', "option set begins with a blank", where);
  Check(set.find("  ") == std::string::npos, "two blanks in a row in an option set", where);
  for (unsigned char byte : set) {
    Check(byte == ' ' || (byte > 32 && byte != ','), "separator byte inside an option set", where);
  }
}

// The whole shape: ends with a blank unless full, and no item twice.
void CheckSetItems(const std::string& name, const std::string& set, const std::string& context) {
  std::string where = name + " = " + Shown(set) + "\n" + context;
  Check(set.empty() || set.back() == ' ' || set.size() == 80,
        "option set does not end with a blank and is not full", where);
  std::set<std::string> seen;
  size_t start = 0;
  while (start < set.size()) {
    size_t blank = set.find(' ', start);
    if (blank == std::string::npos) break;  // the cut item of a full set
    std::string item = set.substr(start, blank - start);
    Check(seen.insert(item).second, "an item stands twice in an option set", where);
    start = blank + 1;
  }
}

void CheckSourceTable(const std::string& context) {
  int16_t count = driverState.sourceCount;
  Check(count >= 0 && count <= maxSources, "sourceCount outside 0..40",
        std::to_string(count) + "\n" + context);
  std::set<std::string> seen;
  for (int16_t i = 1; i <= count; ++i) {
    const SourceEntry& entry = SourceAt(i);
    std::string dir = TextOf(entry.directoryPart);
    std::string name = TextOf(entry.namePart);
    std::string ext = TextOf(entry.extensionPart);
    std::string path = dir + name + ext;
    std::string where = "entry " + std::to_string(i) + " = " + Shown(path) + "\n" + context;
    Check(IsFullDosPath(dir) && dir.back() == '\\', "directory part is not a full directory", where);
    Check(!name.empty(), "empty name part", where);
    Check(ext.empty() || ext[0] == '.', "extension part without its dot", where);
    Check(seen.insert(path).second, "a file is recorded twice", where);
    // Only found files are recorded; a part cut to its capacity may no
    // longer name the file.
    if (dir.size() < 67 && name.size() < 8 && ext.size() < 4) {
      FindFirstFile(BoundedOf<79>(path), attrAnyFile);
      Check(lastDosError == 0, "a recorded file does not exist", where);
    }
  }
}

}  // namespace

void MakeScanFiles() {
  for (const char* name : {"PROG.BAS", "A.BAS", "B.BAS", "PROG.OBJ", "PROG.ASM", "X.OBJ", "QB.LIB",
                           "X.LIBRARY", "SUB/S.BAS", "SUB/T.OBJ", "LIBS/L.LIB", "LIBS/B.LIB"}) {
    WriteScratchFile(name, "");
  }
  for (int i = 1; i <= 41; ++i) WriteScratchFile("N" + std::to_string(i) + ".BAS", "");
}

ScanInput DescribeScanInput(const std::string& input) {
  std::string upper = Upper(input);
  ScanInput described;
  described.mayOverwriteFloating = upper.find("FP") != std::string::npos;
  // Every byte of the input gives at most itself and one blank to a set.
  described.mayFillSets = 2 * input.size() >= 80;
  described.mayLink = upper.find("LINK") != std::string::npos;
  return described;
}

void CheckDriverState(const ScanInput& input, const std::string& context) {
  struct Named {
    const char* name;
    const OptionSet& set;
  };
  const Named sets[] = {{"compileOptions", driverState.compileOptions},
                        {"linkOptions", driverState.linkOptions},
                        {"libraryList", driverState.libraryList},
                        {"runOptions", driverState.runOptions}};
  for (const Named& named : sets) {
    std::string text = TextOf(named.set);
    CheckSetBytes(named.name, text, context);
    bool floating = &named.set == &driverState.compileOptions && input.mayOverwriteFloating;
    if (!input.mayFillSets && !floating) CheckSetItems(named.name, text, context);
  }
  Check(driverState.runOptions.IsEmpty() || driverState.runWanted, "run options without /RUN", context);
  Check(driverState.linkOptions.IsEmpty() || input.mayLink, "link options without /LINK", context);
  // Every library was found and is recorded as written: with ".LIB".
  std::string libraries = TextOf(driverState.libraryList);
  if (!input.mayFillSets) {
    size_t start = 0;
    while (start < libraries.size()) {
      size_t blank = libraries.find(' ', start);
      std::string item = libraries.substr(start, blank - start);
      Check(item.find(".LIB") != std::string::npos, "a library item without .LIB",
            Shown(libraries) + "\n" + context);
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
  }
  CheckSourceTable(context);
}

void CheckScanEnd(int haltCode, const std::string& output, const std::string& context) {
  std::string where = "halt " + std::to_string(haltCode) + ", output " + Shown(output) + "\n" + context;
  Check(haltCode == haltDriverError, "the scan ended with a status other than 10000", where);
  // A file that is not there or whose name is longer than DOS allows:
  // "Can't find"; a report name longer than DOS allows: "Can't open".
  bool missing = output.rfind("\r\nCan't find : ", 0) == 0 || output.rfind("\r\nCan't open : ", 0) == 0;
  bool tooMany = output == "\r\nToo many programs\r\n";
  Check(missing || tooMany, "the scan ended without its message", where);
  if (missing) {
    Check(output.size() >= 17 && output.compare(output.size() - 2, 2, "\r\n") == 0 &&
              output.find("\r\n", 2) == output.size() - 2,
          "the missing-file message is not one line", where);
  }
  if (tooMany) Check(driverState.sourceCount == maxSources, "too many programs before 40", where);
}

}  // namespace fuzz
}  // namespace zel
