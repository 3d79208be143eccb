// Path expansion and splitting: pure DOS string work, the same on every host.
#include "common/lead_byte.h"
#include "platform/backend.h"
#include "platform/dos_services.h"

namespace zel {

namespace {

// Appends one path component to `out` (which ends with a backslash),
// resolving "." and "..". `rootLength` is where the root backslash ends.
template <uint16_t Capacity>
void AddComponent(BoundedString<Capacity>& out, const DosName& component, uint16_t rootLength) {
  if (component.IsEmpty() || component.Equals(".")) return;
  if (component.Equals("..")) {
    if (out.Length() <= rootLength) return;  // never above the root
    // Drop the last component and its backslash.
    uint16_t cut = static_cast<uint16_t>(out.Length() - 1);
    while (cut > rootLength && out.At(cut) != '\\') --cut;
    out.Truncate(cut);
    return;
  }
  out.Append(component);
  out.AppendByte('\\');
}

}  // namespace

template <uint16_t Capacity>
void UpperCaseDosText(BoundedString<Capacity>& text) {
  for (uint16_t i = 1; i <= text.Length(); ++i) {
    uint8_t byte = text.At(i);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      text.SetAt(i, static_cast<uint8_t>(byte - 'a' + 'A'));
    }
  }
}
template void UpperCaseDosText<79>(BoundedString<79>&);
template void UpperCaseDosText<255>(BoundedString<255>&);

DosName ExpandPath(const DosName& name) {
  DosName text = name;
  UpperCaseDosText(text);
  uint8_t drive = CurrentDriveLetter();
  uint16_t restStart = 1;
  if (text.Length() >= 2 && text.At(2) == ':' && !IsLeadByte(text.At(1))) {
    drive = text.At(1);
    restStart = 3;
  }
  DosName rest = text.Tail(restStart);

  // The drive's directory and the name together can pass 79 bytes before
  // ".." shortens them, so they are joined in a longer text.
  BoundedString<79 * 2 + 4> whole;
  if (rest.At(1) != '\\') {
    whole = DriveDirectory(drive);
    whole.AppendByte('\\');
  }
  whole.Append(rest);

  // The path is built whole and cut to 79 at the end, so that a long path
  // keeps its first 79 bytes and the closing backslash below is the one a
  // name added, not a byte of a name cut short.
  BoundedString<79 * 2 + 8> out;
  out.AppendByte(drive);
  out.Append(":\\");
  const uint16_t rootLength = 3;
  // Walk the components of `whole`; a backslash after a lead byte is part
  // of a double-byte character, not a separator.
  DosName component;
  bool endsWithSeparator = false;
  for (uint16_t i = 1; i <= whole.Length(); ++i) {
    uint8_t byte = whole.At(i);
    if (byte == '\\') {
      AddComponent(out, component, rootLength);
      component.Clear();
      endsWithSeparator = true;
      continue;
    }
    endsWithSeparator = false;
    component.AppendByte(byte);
    if (IsLeadByte(byte) && i < whole.Length()) component.AppendByte(whole.At(++i));
  }
  AddComponent(out, component, rootLength);
  // "C:\WORK\" keeps its closing backslash only when the name asked for a
  // directory (empty, or ending with a backslash); the root always has it.
  bool keepSeparator = rest.IsEmpty() || endsWithSeparator;
  if (!keepSeparator && out.Length() > rootLength) out.Truncate(static_cast<uint16_t>(out.Length() - 1));
  return DosName(out);
}

void SplitPath(const DosName& path, DirectoryPart& dir, NamePart& name, ExtensionPart& ext) {
  uint16_t lastSeparator = 0;
  for (uint16_t i = 1; i <= path.Length(); ++i) {
    uint8_t byte = path.At(i);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte == '\\' || byte == ':') {
      lastSeparator = i;
    }
  }
  dir = path.Slice(1, lastSeparator);
  uint16_t dot = 0;
  for (uint16_t i = static_cast<uint16_t>(lastSeparator + 1); i <= path.Length(); ++i) {
    uint8_t byte = path.At(i);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte == '.') {
      dot = i;
      break;
    }
  }
  if (dot == 0) {
    name = path.Tail(static_cast<uint16_t>(lastSeparator + 1));
    ext.Clear();
  } else {
    name = path.Slice(static_cast<uint16_t>(lastSeparator + 1), static_cast<uint16_t>(dot - 1));
    ext = path.Tail(dot);
  }
}

}  // namespace zel
