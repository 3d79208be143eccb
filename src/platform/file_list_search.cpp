// The search for a file along a ';'-separated directory list: DOS string
// work over find-first, the same on every host.
#include "common/lead_byte.h"
#include "platform/dos_services.h"
#include "platform/file_probe.h"

namespace zel {

namespace {

// True when a list element needs no backslash before the name: it ends
// with ':' or '\\' that is not the second byte of a double-byte character.
bool EndsWithSeparator(const DosName& element) {
  uint8_t last = 0;
  for (uint16_t i = 1; i <= element.Length(); ++i) {
    last = element.At(i);
    if (IsLeadByte(last) && i < element.Length()) {
      ++i;
      last = 0;  // a double-byte character: no separator
    }
  }
  return last == ':' || last == '\\';
}

}  // namespace

DosName SearchFileInList(const DosName& name, const LineText& list) {
  if (IsPlainFile(name)) return name;
  uint16_t start = 1;
  while (start <= list.Length()) {
    uint16_t end = list.FindByte(';', start);
    if (end == 0) end = static_cast<uint16_t>(list.Length() + 1);
    DosName candidate = list.Slice(start, static_cast<uint16_t>(end - 1));
    if (!EndsWithSeparator(candidate)) candidate.AppendByte('\\');
    candidate.Append(name);
    if (IsPlainFile(candidate)) return candidate;
    start = static_cast<uint16_t>(end + 1);
  }
  return DosName();
}

}  // namespace zel
