// Environment variables in DOS form. PATH, LIB and INCLUDE written the host
// way (absolute directories separated by ':') become ';'-separated DOS
// paths through the drive map, and a host COMSPEC becomes a DOS path, so a
// user keeps the normal host PATH and tools are still found on it.
#include <string.h>

#include <string>
#include <vector>

#include "common/upper_case.h"
#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/posix/host.h"

extern char** environ;

namespace zel {

namespace {

bool IsHostForm(const std::string& value) { return !value.empty() && value[0] == '/'; }

// A list in host form: no DOS separators, and some ':'-separated element an
// absolute host directory, or nothing but ':' (a list of empty elements).
// The host list may start with an empty or a relative element (":/usr/bin",
// "bin:/usr/bin"); those are left out.
bool IsHostList(const std::string& value) {
  if (value.find_first_of(";\\") != std::string::npos) return false;
  if (!value.empty() && value.find_first_not_of(':') == std::string::npos) return true;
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

// The translations made in this run. The environment is the driver's own
// and fixed from its start, as on DOS, so each variable is translated once
// per run; the raw value is kept beside it, and a value changed since (only
// tests change it) is translated anew.
struct Translation {
  std::string name;
  std::string raw;
  std::string value;
};
std::vector<Translation> translations;

const std::string& TranslatedValue(const std::string& name, const std::string& raw) {
  for (const Translation& known : translations) {
    if (known.name == name && known.raw == raw) return known.value;
  }
  translations.push_back({name, raw, TranslateValue(name, raw)});
  return translations.back().value;
}

}  // namespace

namespace host {
void ForgetTranslations() { translations.clear(); }
}  // namespace host

LineText GetEnvironment(const LineText& name) {
  LineText wanted = name;
  UpperCaseInPlace(wanted);
  std::string key(wanted.Text(), wanted.Length());
  // No variable's name holds '=' or a zero byte.
  if (key.find_first_of(std::string("=\0", 2)) != std::string::npos) return LineText();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* text = *entry;
    if (strncmp(text, key.c_str(), key.size()) != 0 || text[key.size()] != '=') continue;
    const std::string& value = TranslatedValue(key, text + key.size() + 1);
    LineText result;
    result.AppendBytes(reinterpret_cast<const uint8_t*>(value.data()), value.size());
    return result;
  }
  return LineText();
}

}  // namespace zel
