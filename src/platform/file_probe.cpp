#include "platform/file_probe.h"

#include "platform/dos_services.h"

namespace zel {

bool IsPlainFile(const DosName& name) {
  uint16_t saved = lastDosError;
  FindFirstFile(name, attrAnyFile);
  bool found = lastDosError == dosOk;
  lastDosError = saved;
  return found;
}

}  // namespace zel
