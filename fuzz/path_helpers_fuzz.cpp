// The path helpers on any texts: NameStart, ExtensionDot, JoinPath and
// SetExtension of the launcher, and ExpandPath and SplitPath of the DOS
// view. The input is a path, then (after the byte 0x1E) a second path or
// name, then an extension.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "common/lead_byte.h"
#include "fuzz_support.h"
#include "launch/path_helpers.h"
#include "platform/dos_services.h"

using namespace zel;
using namespace zel::fuzz;

namespace {

// Positions (from 1) of the separators that the scans see: a byte that is
// the second of a double-byte character is none.
bool IsSeparatorAt(const std::string& path, const std::vector<bool>& second, size_t position,
                   const std::string& separators) {
  return !second[position - 1] && separators.find(path[position - 1]) != std::string::npos;
}

void CheckNameStart(const std::string& path, const std::string& context) {
  uint16_t start = NameStart(BoundedOf<80>(path));
  std::vector<bool> second = SecondBytes(path);
  std::string where = "NameStart " + std::to_string(start) + "\n" + context;
  Check(start >= 1 && start <= path.size() + 1, "NameStart outside the path", where);
  Check(start == 1 || IsSeparatorAt(path, second, start - 1, ":\\/"),
        "NameStart not after a separator", where);
  for (size_t i = start; i <= path.size(); ++i) {
    Check(!IsSeparatorAt(path, second, i, ":\\/"), "a separator inside the name part", where);
  }
}

void CheckExtensionDot(const std::string& path, const std::string& context) {
  uint16_t dot = ExtensionDot(BoundedOf<80>(path));
  std::vector<bool> second = SecondBytes(path);
  std::string where = "ExtensionDot " + std::to_string(dot) + "\n" + context;
  Check(dot <= path.size(), "ExtensionDot outside the path", where);
  size_t from = dot == 0 ? 1 : dot + 1;
  if (dot != 0) Check(IsSeparatorAt(path, second, dot, "."), "ExtensionDot not on a dot", where);
  // After the dot (or, without one, after the last directory separator)
  // there is neither a dot nor a directory separator.
  if (dot == 0) {
    for (size_t i = 1; i <= path.size(); ++i) {
      if (IsSeparatorAt(path, second, i, "\\/")) from = i + 1;
    }
  }
  for (size_t i = from; i <= path.size(); ++i) {
    Check(!IsSeparatorAt(path, second, i, ".\\/"), "a dot or separator after the extension dot", where);
  }
}

// The joined path, as the rules give it before the cut to 80.
std::string ExpectedJoin(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  if (name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':')) return name;
  if (dir.empty()) return name;
  if (NameStart(BoundedOf<80>(dir)) > dir.size()) return dir + name;
  return dir + "\\" + name;
}

void CheckJoinPath(const std::string& dir, const std::string& name, const std::string& context) {
  std::string joined = TextOf(JoinPath(BoundedOf<80>(dir), BoundedOf<80>(name)));
  std::string expected = ExpectedJoin(dir.substr(0, 80), name.substr(0, 80)).substr(0, 80);
  Check(joined == expected, "JoinPath other than its rules",
        "got " + Shown(joined) + ", expected " + Shown(expected) + "\n" + context);
}

void CheckSetExtension(const std::string& path, const std::string& ext, const std::string& context) {
  std::string cut = path.substr(0, 80);
  uint16_t dot = ExtensionDot(BoundedOf<80>(cut));
  for (uint8_t mode : {'+', '-'}) {
    std::string result = TextOf(SetExtension(BoundedOf<80>(cut), BoundedOf<3>(ext), mode));
    std::string expected;
    if (dot == 0) {
      expected = cut + "." + ext.substr(0, 3);
    } else {
      expected = mode == '+' ? cut : cut.substr(0, dot) + ext.substr(0, 3);
    }
    expected = expected.substr(0, 80);
    Check(result == expected, "SetExtension other than its rules",
          std::string("mode ") + static_cast<char>(mode) + ", got " + Shown(result) + ", expected " +
              Shown(expected) + "\n" + context);
  }
}

bool HasLowerCase(const std::string& text) {
  std::vector<bool> second = SecondBytes(text);
  for (size_t i = 0; i < text.size(); ++i) {
    if (!second[i] && !IsLeadByte(static_cast<uint8_t>(text[i])) && text[i] >= 'a' && text[i] <= 'z') {
      return true;
    }
  }
  return false;
}

// The components of a full path below its root, split at the backslashes
// that are no second byte.
std::vector<std::string> Components(const std::string& path) {
  std::vector<bool> second = SecondBytes(path);
  std::vector<std::string> parts(1);
  for (size_t i = 3; i < path.size(); ++i) {
    if (path[i] == '\\' && !second[i]) {
      parts.emplace_back();
    } else {
      parts.back() += path[i];
    }
  }
  return parts;
}

void CheckExpandPath(const std::string& name, const std::string& context) {
  DosName given = BoundedOf<79>(name);
  std::string full = TextOf(ExpandPath(given));
  std::string where = "ExpandPath " + Shown(full) + "\n" + context;
  Check(full.size() <= 79, "ExpandPath longer than 79", where);
  Check(full.size() >= 3 && full[1] == ':' && full[2] == '\\', "ExpandPath without drive and root", where);
  // The name ends at its first zero byte, as DOS reads it.
  std::string cut = TextOf(given);
  cut = cut.substr(0, cut.find('\0'));
  bool drive = cut.size() >= 2 && cut[1] == ':' && !IsLeadByte(static_cast<uint8_t>(cut[0]));
  uint8_t letter = drive ? static_cast<uint8_t>(cut[0]) : 'C';
  if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
  Check(static_cast<uint8_t>(full[0]) == letter, "ExpandPath on another drive", where);
  if (full.size() == 79) return;  // a cut path may end anywhere
  Check(!HasLowerCase(full), "ExpandPath leaves lower case", where);
  std::vector<std::string> parts = Components(full);
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    Check(parts[i] != "." && parts[i] != "..", "ExpandPath leaves a . or .. step", where);
    Check(!parts[i].empty() || (last && (full.size() == 3 || cut.empty() || cut.back() == '\\' || cut.back() == '/')),
          "ExpandPath leaves an empty step", where);
  }
  // A full path is its own expansion.
  std::string again = TextOf(ExpandPath(BoundedOf<79>(full)));
  Check(again == full, "ExpandPath of a full path changes it", "again " + Shown(again) + "\n" + where);
}

void CheckSplitPath(const std::string& name, const std::string& context) {
  DosName given = BoundedOf<79>(name);
  std::string path = TextOf(given);
  DirectoryPart dir;
  NamePart base;
  ExtensionPart ext;
  SplitPath(given, dir, base, ext);
  std::string d = TextOf(dir), n = TextOf(base), e = TextOf(ext);
  std::string where = "SplitPath " + Shown(d) + " " + Shown(n) + " " + Shown(e) + "\n" + context;
  Check(d.size() <= 67 && n.size() <= 8 && e.size() <= 4, "SplitPath parts past their capacities", where);
  Check(e.empty() || e[0] == '.', "SplitPath extension without its dot", where);
  Check(path.compare(0, d.size(), d) == 0, "SplitPath directory is not the start of the path", where);
  std::vector<bool> second = SecondBytes(path);
  // The directory part ends at the last separator: none follows it.
  size_t lastSeparator = 0;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (IsSeparatorAt(path, second, i, "\\:/")) lastSeparator = i;
  }
  std::string expectedDir = path.substr(0, lastSeparator);
  std::string rest = path.substr(lastSeparator);
  Check(d == expectedDir.substr(0, 67), "SplitPath directory part is not up to the last separator", where);
  Check(rest.compare(0, n.size(), n) == 0, "SplitPath name part is not the start of the name", where);
  if (n.size() < 8 && n.size() < rest.size()) {
    Check(rest[n.size()] == '.', "SplitPath name part ends before the dot", where);
  }
  if (expectedDir.size() <= 67 && n.size() < 8 && rest.size() - n.size() <= 4) {
    Check(d + n + e == path, "SplitPath loses bytes of a short path", where);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  std::vector<std::string> parts = Sections(data, size, 3);
  const std::string& path = parts[0];
  const std::string& other = parts[1];
  std::string context = "path " + Shown(path) + ", other " + Shown(other) + ", ext " + Shown(parts[2]);
  ReturnToRoot();
  std::string cut = path.substr(0, 80);
  CheckNameStart(cut, context);
  CheckExtensionDot(cut, context);
  CheckJoinPath(path, other, context);
  CheckSetExtension(path, parts[2], context);
  CheckExpandPath(path, context);
  CheckExpandPath(other, context);
  CheckSplitPath(path, context);
  return 0;
}
