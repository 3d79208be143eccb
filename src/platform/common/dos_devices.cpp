#include "platform/common/dos_devices.h"

#include <string.h>

#include "platform/common/dos_names.h"

namespace zel {
namespace host {

DosDevice DeviceNamed(const std::string& component) {
  // DOS looks at the name before the dot: NUL.TXT is NUL. Every device's
  // name has 3 or 4 bytes, which settles most names at once (this runs at
  // every lookup).
  size_t size = component.size();
  size_t length = 0;
  if (size == 3 || (size > 3 && component[3] == '.')) {
    length = 3;
  } else if (size == 4 || (size > 4 && component[4] == '.')) {
    length = 4;
  } else {
    return DosDevice::none;
  }
  // Only a name DOS can hold names a device: NUL.A:B is no name at all.
  if (!IsDosName(component)) return DosDevice::none;
  const char* name = component.data();
  if (length == 3) {
    if (memcmp(name, "NUL", 3) == 0) return DosDevice::null;
    if (memcmp(name, "CON", 3) == 0) return DosDevice::console;
    if (memcmp(name, "AUX", 3) == 0 || memcmp(name, "PRN", 3) == 0) return DosDevice::notReady;
    return DosDevice::none;
  }
  // COM1 to COM4, LPT1 to LPT3.
  bool com = memcmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '4';
  bool lpt = memcmp(name, "LPT", 3) == 0 && name[3] >= '1' && name[3] <= '3';
  return com || lpt ? DosDevice::notReady : DosDevice::none;
}

}  // namespace host
}  // namespace zel
