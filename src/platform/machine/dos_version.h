// The DOS version that the machine reports to programs (30h, 3306h, the
// PSP), 5.00 unless ZEL_DOS_VERSION says another: tools of DOS 3 and 4
// refuse to run on a DOS that is not theirs.
#ifndef ZEL_PLATFORM_MACHINE_DOS_VERSION_H
#define ZEL_PLATFORM_MACHINE_DOS_VERSION_H

#include <stdint.h>

#include <string>

namespace zel {
namespace machine {

constexpr const char* versionSetting = "ZEL_DOS_VERSION";

struct DosVersion {
  uint8_t major = 5;
  uint8_t minor = 0;  // in hundredths: 3.30 is 3 and 30
  // As 30h gives it in AX: the major version in AL, the minor in AH.
  uint16_t Word() const { return static_cast<uint16_t>(minor << 8 | major); }
};

// "3.30" or "3.3": a major version of 2 to 9, a dot, one or two digits.
bool ParseDosVersion(const std::string& text, DosVersion& version);

// The version the setting asks for; 5.00 when it is not set, or (with
// `problem` saying why) when it is no version.
DosVersion ConfiguredDosVersion(std::string& problem);

}  // namespace machine
}  // namespace zel

#endif
