// The DOS version the machine reports, from the setting ZEL_DOS_VERSION:
// "3.30", "4.01", "6.22" or "3.3" (3.30), as a version is written.
#include "platform/machine/dos_version.h"

#include "platform/dos_services.h"

namespace zel {
namespace machine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseDosVersion(const std::string& text, DosVersion& version) {
  // A major version of one digit from 2 (the first with handles), a dot,
  // and one or two digits of the minor.
  if (text.size() < 3 || text.size() > 4 || !IsDigit(text[0]) || text[0] < '2' || text[1] != '.') return false;
  if (!IsDigit(text[2]) || (text.size() == 4 && !IsDigit(text[3]))) return false;
  version.major = static_cast<uint8_t>(text[0] - '0');
  version.minor = static_cast<uint8_t>((text[2] - '0') * 10 + (text.size() == 4 ? text[3] - '0' : 0));
  return true;
}

DosVersion ConfiguredDosVersion(std::string& problem) {
  problem.clear();
  LineText setting = GetEnvironment(versionSetting);
  DosVersion version;
  if (setting.IsEmpty()) return version;
  std::string text(setting.Text(), setting.Length());
  if (!ParseDosVersion(text, version)) {
    version = DosVersion();
    problem = std::string(versionSetting) + "=" + text + " is no DOS version such as 3.30; the machine reports 5.00";
  }
  return version;
}

}  // namespace machine
}  // namespace zel
