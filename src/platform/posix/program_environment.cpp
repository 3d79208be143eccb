// The environment of a DOS program on a POSIX host: the driver's own, with
// the values that name host directories in DOS form, as the driver itself
// reads them. Left out: CMDLINE, which carries a host child's exact tail
// (a DOS program finds it in its program segment prefix); the variables
// the driver keeps for itself; and every variable with no value, which
// DOS never has (its SET removes such a variable) and which tools take for
// a setting gone wrong.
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

// The drive map, the lock of the start directory, the DOS version of the
// machine, the host programs DOS programs may start, the number of tools at
// once: nothing for a DOS program, and they would take room from programs
// that size themselves by their environment.
bool IsDriversOwn(const std::string& name) {
  return name == "ZEL_DRIVES" || name == "ZEL_RUN_LOCK" || name == "ZEL_DOS_VERSION" || name == "ZEL_HOST_EXEC" ||
         name == "ZEL_JOBS";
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
    if (name == "CMDLINE" || IsDriversOwn(name)) continue;
    if (IsTranslatedList(name)) {
      LineText translated = GetEnvironment(LineText(name.c_str()));
      value.assign(translated.Text(), translated.Length());
    } else if (IsDirectoryName(name) && !value.empty() && value[0] == '/') {
      std::string dos;
      if (!host::DosPathOfHost(value, dos)) continue;  // a directory DOS cannot name is no help
      value = dos;
    }
    if (value.empty()) continue;
    strings.push_back(name + "=" + value);
  }
  return strings;
}

}  // namespace zel
