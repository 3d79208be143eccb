// Finding a program by name: COM, EXE and BAT where the name points, then,
// for a plain name, in each directory of PATH.
#include "launch/program_search.h"

#include "launch/path_helpers.h"
#include "launch/text_helpers.h"
#include "platform/dos_services.h"

namespace zel {

uint8_t foundKind = kindNotFound;

namespace {

// Indexed by kind: the order decides which file wins when several exist.
const char* const programExtensions[3] = {"COM", "EXE", "BAT"};

}  // namespace

NameText ProbeExtensions(const NameText& name) {
  NameText candidate = name;
  for (uint8_t kind = kindCom; kind <= kindBat; ++kind) {
    candidate = SetExtension(candidate, programExtensions[kind], '-');
    foundKind = kind;
    FindFirstFile(candidate, attrAnyFile);
    if (lastDosError == dosOk) return candidate;
  }
  foundKind = kindNotFound;
  return NameText();
}

NameText FindProgram(const NameText& name) {
  NameText result = ProbeExtensions(name);
  // A name with a directory or drive part is looked for only where it points.
  if (foundKind != kindNotFound || NameStart(name) != 1) return result;

  LineText list = GetEnvironment("PATH");
  TerminateText(list);
  uint16_t position = 1;
  LineText element;
  // The search ends at the first empty element: the end of the list, but
  // also a leading ";" or two in a row.
  do {
    NextField(list, position, element, ";");
    if (!element.IsEmpty()) result = ProbeExtensions(JoinPath(element, name));
  } while (foundKind == kindNotFound && !element.IsEmpty());
  return result;
}

}  // namespace zel
