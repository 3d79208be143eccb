// The DOS device names, for the backends of hosts whose file systems have
// no such devices: a name of a device stands for it in every directory and
// with any extension, and never for a host file.
#ifndef ZEL_PLATFORM_COMMON_DOS_DEVICES_H
#define ZEL_PLATFORM_COMMON_DOS_DEVICES_H

#include <string>

namespace zel {
namespace host {

enum class DosDevice {
  none,      // a file's name
  null,      // NUL: takes every byte, gives none
  console,   // CON: standard input and standard output
  notReady,  // AUX, PRN, COM1 to COM4, LPT1 to LPT3: a port with nothing behind it
};

// The device that a DOS name (one component, upper case, an 8.3 name of the
// bytes DOS allows) stands for.
DosDevice DeviceNamed(const std::string& component);

}  // namespace host
}  // namespace zel

#endif
