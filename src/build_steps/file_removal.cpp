#include "build_steps/file_removal.h"

#include "platform/dos_services.h"

namespace zel {

bool FileExists(const NameText& name) {
  // Read-only, hidden, system and archive entries count; directories and
  // volume labels never do.
  FindFirstFile(name, attrAnyFile);
  return lastDosError == dosOk;
}

void DeleteIfExists(const NameText& name) {
  if (!FileExists(name)) return;
  // A file that refuses to go (read-only, say) stays; nobody is told, and
  // the erase leaves no error behind for the next operation.
  EraseFile(name);
}

}  // namespace zel
