// Host paths on the command line: Windows paths are DOS paths but for the
// forward slash, which DOS reads as the switch character, and long names,
// which Windows gives in their short form.
#include "platform/host_paths.h"

#include <string>

#include "platform/common/hint_texts.h"
#include "platform/win32/host.h"

namespace zel {

bool IsHostPath(const LineText& argument) { return argument.FindByte('/') != 0; }

bool DosPathOfHostPath(const LineText& argument, DosName& path) {
  std::string dos;
  if (!host::DosPathOfHost(host::WithBackslashes(host::Text(argument)), dos)) return false;
  path = DosName(dos.c_str());
  return true;
}

}  // namespace zel
