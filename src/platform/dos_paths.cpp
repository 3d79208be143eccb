// Path expansion and splitting: pure DOS string work, the same on every host.
#include "common/lead_byte.h"
#include "common/upper_case.h"
#include "platform/backend.h"
#include "platform/dos_services.h"

namespace zel {

namespace {

// DOS takes '/' for a backslash in every path it is given; what it gives
// back (a full path, a directory part) always has backslashes.
bool IsSeparator(uint8_t byte) { return byte == '\\' || byte == '/'; }

// The drive's directory and the name together can pass 79 bytes before
// ".." shortens them, so the path is built in a longer text.
using LongPath = BoundedString<79 * 2 + 4>;

// Appends one path component to `out` (which ends with a backslash),
// resolving "." and "..". `rootLength` is where the root backslash ends.
void AddComponent(LongPath& out, const DosName& component, uint16_t rootLength) {
  if (component.IsEmpty() || component.Equals(".")) return;
  if (component.Equals("..")) {
    if (out.Length() <= rootLength) return;  // never above the root
    // Drop the last component: keep up to the backslash before it. The scan
    // runs forward, since the second byte of a double-byte character can be
    // a backslash's code.
    uint16_t cut = rootLength;
    for (uint16_t i = static_cast<uint16_t>(rootLength + 1); i < out.Length(); ++i) {
      uint8_t byte = out.bytes[i - 1];
      if (IsLeadByte(byte)) {
        ++i;
      } else if (byte == '\\') {
        cut = i;
      }
    }
    out.Truncate(cut);
    return;
  }
  out.Append(component);
  out.AppendByte('\\');
}

}  // namespace

namespace {

// ExpandPath before its cut: the full path in a text long enough for any
// name and the drive's directory together.
LongPath ExpandLongPath(const DosName& name) {
  DosName text = name;
  // DOS reads a name up to its first zero byte, and so does every service
  // here that opens or finds one: the full path must name that same file.
  uint16_t zero = text.FindByte(0);
  if (zero != 0) text.Truncate(static_cast<uint16_t>(zero - 1));
  UpperCaseInPlace(text);
  uint8_t drive = CurrentDriveLetter();
  uint16_t restStart = 1;
  if (text.Length() >= 2 && text.At(2) == ':' && !IsLeadByte(text.At(1))) {
    drive = text.At(1);
    restStart = 3;
  }
  DosName rest = text.Tail(restStart);

  LongPath whole;
  if (!IsSeparator(rest.At(1))) {
    whole = DriveDirectory(drive);
    whole.AppendByte('\\');
  }
  whole.Append(rest);

  LongPath out;
  out.AppendByte(drive);
  out.Append(":\\");
  const uint16_t rootLength = 3;
  // Walk the components of `whole`; a backslash after a lead byte is part
  // of a double-byte character, not a separator.
  DosName component;
  bool endsWithSeparator = false;
  for (uint16_t i = 1; i <= whole.Length(); ++i) {
    uint8_t byte = whole.bytes[i - 1];
    if (IsSeparator(byte)) {
      AddComponent(out, component, rootLength);
      component.Clear();
      endsWithSeparator = true;
      continue;
    }
    endsWithSeparator = false;
    component.AppendByte(byte);
    if (IsLeadByte(byte) && i < whole.Length()) component.AppendByte(whole.bytes[i++]);
  }
  AddComponent(out, component, rootLength);
  // "C:\WORK\" keeps its closing backslash only when the name asked for a
  // directory (empty, or ending with a backslash); the root always has it.
  bool keepSeparator = rest.IsEmpty() || endsWithSeparator;
  if (!keepSeparator && out.Length() > rootLength) out.Truncate(static_cast<uint16_t>(out.Length() - 1));
  return out;
}

// The length of the directory part: through the last backslash that is no
// second byte of a double-byte character.
uint16_t DirectoryPartLength(const LongPath& path) {
  uint16_t lastSeparator = 0;
  for (uint16_t i = 1; i <= path.Length(); ++i) {
    uint8_t byte = path.bytes[i - 1];
    if (IsLeadByte(byte)) {
      ++i;
    } else if (byte == '\\') {
      lastSeparator = i;
    }
  }
  return lastSeparator;
}

}  // namespace

DosName ExpandPath(const DosName& name) {
  return ExpandLongPath(name);  // cut to 79 only now, so that the cut keeps the last name's bytes
}

bool ExpandPathWithinLimits(const DosName& name, DosName& full) {
  LongPath whole = ExpandLongPath(name);
  full = whole;
  // A path no longer than a directory part may be has nothing to measure.
  if (whole.Length() <= maxDosDirectoryPart) return true;
  return whole.Length() <= maxDosPath && DirectoryPartLength(whole) <= maxDosDirectoryPart;
}

void SplitPath(const DosName& path, DirectoryPart& dir, NamePart& name, ExtensionPart& ext) {
  uint16_t lastSeparator = 0;
  for (uint16_t i = 1; i <= path.Length(); ++i) {
    uint8_t byte = path.At(i);
    if (IsLeadByte(byte)) {
      ++i;
    } else if (IsSeparator(byte) || byte == ':') {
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
