// Environment variables in DOS form. PATH, LIB and INCLUDE written the host
// way (absolute directories separated by ':') become ';'-separated DOS
// paths through the drive map, and a host COMSPEC becomes a DOS path, so a
// user keeps the normal host PATH and tools are still found on it.
#include <string>

#include "common/upper_case.h"
#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

extern char** environ;

namespace zel {

namespace {

bool IsHostForm(const std::string& value) { return !value.empty() && value[0] == '/'; }

// A list in host form: no DOS separators, and some ':'-separated element an
// absolute host directory. The host list may start with an empty or a
// relative element (":/usr/bin", "bin:/usr/bin"); those are left out.
bool IsHostList(const std::string& value) {
  if (value.find_first_of(";\\") != std::string::npos) return false;
  for (const std::string& element : host::SplitAt(value, ':')) {
    if (IsHostForm(element)) return true;
  }
  return false;
}

// The longest value a DOS program is given.
constexpr size_t valueCapacity = 255;

// Each element that lies in the DOS view, in order; the others are left out
// (a DOS program could not name them). An element that would not fit whole
// into the value is left out too, rather than given as a cut directory.
std::string TranslateList(const std::string& value) {
  std::string out;
  for (const std::string& element : host::SplitAt(value, ':')) {
    std::string dos;
    if (!IsHostForm(element) || !host::DosPathOfHost(element, dos)) continue;
    size_t grown = out.size() + (out.empty() ? 0 : 1) + dos.size();
    if (grown > valueCapacity) break;
    if (!out.empty()) out += ";";
    out += dos;
  }
  return out;
}

std::string TranslateValue(const std::string& name, const std::string& value) {
  if (name == "PATH" || name == "LIB" || name == "INCLUDE") return IsHostList(value) ? TranslateList(value) : value;
  if (name == "COMSPEC" && IsHostForm(value)) {
    std::string dos;
    return host::DosPathOfHost(value, dos) ? dos : std::string();
  }
  return value;
}

}  // namespace

LineText GetEnvironment(const LineText& name) {
  LineText wanted = name;
  UpperCaseInPlace(wanted);
  std::string key(wanted.Text(), wanted.Length());
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals == std::string::npos || text.compare(0, equals, key) != 0 || equals != key.size()) continue;
    std::string value = TranslateValue(key, text.substr(equals + 1));
    LineText result;
    result.AppendBytes(reinterpret_cast<const uint8_t*>(value.data()), value.size());
    return result;
  }
  return LineText();
}

}  // namespace zel
