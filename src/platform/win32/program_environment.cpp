// The environment of a DOS program on Windows: the driver's own, with the
// names in upper case (Windows keeps "Path" and "windir", a DOS program
// looks for PATH= byte for byte) and the values that name directories in
// their DOS form, as the driver itself reads them. CMDLINE is left out: it
// carries a host child's exact tail, which a DOS program finds in its
// program segment prefix; so are the hidden "=C:" entries.
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/program_services.h"
#include "platform/win32/host.h"

namespace zel {

namespace {

bool IsTranslatedList(const std::string& name) {
  return name == "PATH" || name == "LIB" || name == "INCLUDE" || name == "COMSPEC";
}

// TEMP and TMP name one directory; tools make their scratch files there.
bool IsDirectoryName(const std::string& name) { return name == "TEMP" || name == "TMP"; }

bool IsFullPath(const std::string& value) { return value.size() >= 3 && value[1] == ':' && value[2] == '\\'; }

}  // namespace

std::vector<std::string> DosEnvironmentStrings() {
  std::vector<std::string> strings;
  char* block = GetEnvironmentStringsA();
  if (block == nullptr) return strings;
  for (const char* entry = block; *entry != 0; entry += strlen(entry) + 1) {
    const char* equals = strchr(entry, '=');
    if (equals == nullptr || equals == entry) continue;
    std::string name = host::UpperDos(std::string(entry, static_cast<size_t>(equals - entry)));
    std::string value(equals + 1);
    if (name == "CMDLINE") continue;
    if (IsTranslatedList(name)) {
      LineText translated = GetEnvironment(LineText(name.c_str()));
      value.assign(translated.Text(), translated.Length());
    } else if (IsDirectoryName(name) && IsFullPath(value)) {
      std::string dos;
      if (!host::DosPathOfHost(value, dos)) continue;  // a directory DOS cannot name is no help
      value = dos;
    }
    strings.push_back(name + "=" + value);
  }
  FreeEnvironmentStringsA(block);
  return strings;
}

}  // namespace zel
