#include "platform/common/dot_entries.h"

namespace zel {
namespace host {

namespace {

// The 11-byte directory form of a pattern: name and extension padded with
// blanks, '*' filling the rest of its field with '?'.
std::string PatternForm(const std::string& pattern) {
  std::string form(11, ' ');
  size_t dot = pattern.find('.');
  auto fill = [&form](const std::string& part, size_t start, size_t width) {
    for (size_t i = 0, at = start; i < part.size() && at < start + width; ++i) {
      if (part[i] == '*') {
        while (at < start + width) form[at++] = '?';
      } else {
        form[at++] = part[i];
      }
    }
  };
  fill(pattern.substr(0, dot), 0, 8);
  if (dot != std::string::npos) fill(pattern.substr(dot + 1), 8, 3);
  return form;
}

}  // namespace

bool FindsDotEntry(const std::string& pattern, const std::string& dots) {
  if (pattern == dots) return true;
  std::string want = PatternForm(pattern);
  std::string have = dots + std::string(11 - dots.size(), ' ');
  for (size_t i = 0; i < 11; ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

}  // namespace host
}  // namespace zel
