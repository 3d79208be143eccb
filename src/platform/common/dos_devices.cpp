#include "platform/common/dos_devices.h"

namespace zel {
namespace host {

DosDevice DeviceNamed(const std::string& component) {
  // DOS looks at the name before the dot: NUL.TXT is NUL.
  std::string name = component.substr(0, component.find('.'));
  if (name == "NUL") return DosDevice::null;
  if (name == "CON") return DosDevice::console;
  static const char* const ports[] = {"AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
  for (const char* port : ports) {
    if (name == port) return DosDevice::notReady;
  }
  return DosDevice::none;
}

}  // namespace host
}  // namespace zel
