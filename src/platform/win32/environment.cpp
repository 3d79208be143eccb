// Environment variables in DOS form. Windows writes PATH, LIB, INCLUDE and
// COMSPEC as DOS does, but with long directory names: each directory that
// exists is given in its short form, as DOS programs on Windows see it.
#include <string.h>
#include <windows.h>

#include <string>

#include "common/upper_case.h"
#include "platform/dos_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

constexpr size_t valueCapacity = 255;  // the longest value a DOS program is given

// True when every component after the drive is a name DOS can hold.
bool DosCanName(const std::string& path) {
  size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  for (const std::string& part : host::SplitAt(path.substr(start), '\\')) {
    if (!part.empty() && part != "." && part != ".." && !host::IsDosName(part)) return false;
  }
  return true;
}

// A path DOS can name stays as it is written; another is given in its
// short form when it exists.
std::string ShortForm(const std::string& path) {
  std::string dos;
  if (DosCanName(path) || !host::DosPathOfHost(path, dos)) return path;
  return dos;
}

// Each element in its short form; an element that would not fit whole into
// the value is left out, rather than given as a cut directory.
std::string ShortList(const std::string& value) {
  std::string out;
  bool first = true;
  for (const std::string& element : host::SplitAt(value, ';')) {
    std::string dos = ShortForm(element);
    size_t grown = out.size() + (first ? 0 : 1) + dos.size();
    if (grown > valueCapacity) break;
    if (!first) out += ";";
    out += dos;
    first = false;
  }
  return out;
}

std::string TranslateValue(const std::string& name, const std::string& value) {
  if (name == "PATH" || name == "LIB" || name == "INCLUDE") return ShortList(value);
  if (name == "COMSPEC") return ShortForm(value);
  return value;
}

}  // namespace

LineText GetEnvironment(const LineText& name) {
  LineText wanted = name;
  UpperCaseInPlace(wanted);
  std::string key(wanted.Text(), wanted.Length());
  LineText result;
  char* block = GetEnvironmentStringsA();
  if (block == nullptr) return result;
  // Windows compares names without regard to case ("Path" is PATH); the
  // hidden "=X:" entries are no variables.
  for (const char* entry = block; *entry != 0; entry += strlen(entry) + 1) {
    std::string text = entry;
    size_t equals = text.find('=', 1);
    if (equals == std::string::npos || text[0] == '=' || host::UpperDos(text.substr(0, equals)) != key) continue;
    std::string value = TranslateValue(key, text.substr(equals + 1));
    result.AppendBytes(reinterpret_cast<const uint8_t*>(value.data()), value.size());
    break;
  }
  FreeEnvironmentStringsA(block);
  return result;
}

}  // namespace zel
