// The environment of a DOS program on a POSIX host: the driver's own, with
// the values that name host directories in DOS form, as the driver itself
// reads them. CMDLINE is left out: it carries a host child's exact tail,
// which a DOS program finds in its program segment prefix.
#include <string.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/program_services.h"

extern char** environ;

namespace zel {

namespace {

bool IsTranslatedList(const std::string& name) {
  return name == "PATH" || name == "LIB" || name == "INCLUDE" || name == "COMSPEC";
}

// TEMP and TMP name one directory; tools make their scratch files there.
bool IsDirectoryName(const std::string& name) { return name == "TEMP" || name == "TMP"; }

}  // namespace

std::vector<std::string> DosEnvironmentStrings() {
  std::vector<std::string> strings;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* text = *entry;
    const char* equals = strchr(text, '=');
    if (equals == nullptr || equals == text) continue;
    std::string name(text, static_cast<size_t>(equals - text));
    std::string value(equals + 1);
    if (name == "CMDLINE") continue;
    if (IsTranslatedList(name)) {
      LineText translated = GetEnvironment(LineText(name.c_str()));
      value.assign(translated.Text(), translated.Length());
    } else if (IsDirectoryName(name) && !value.empty() && value[0] == '/') {
      std::string dos;
      if (!host::DosPathOfHost(value, dos)) continue;  // a directory DOS cannot name is no help
      value = dos;
    }
    strings.push_back(name + "=" + value);
  }
  return strings;
}

}  // namespace zel
