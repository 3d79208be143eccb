// Where the name and the extension of a path begin, joining a directory and a
// name, adding or replacing an extension. A lead byte and the byte after it
// are one character, so a second byte that looks like a separator or a dot
// is never taken for one.
#include "launch/path_helpers.h"

#include "common/lead_byte.h"

namespace zel {

namespace {

bool IsDirectorySeparator(uint8_t byte) { return byte == '\\' || byte == '/'; }

}  // namespace

uint16_t NameStart(const NameText& path) {
  uint16_t last = 0;
  for (uint16_t i = 1; i <= path.Length(); ++i) {
    uint8_t byte = path.At(i);
    if (byte == ':' || IsDirectorySeparator(byte)) {
      last = i;
    } else if (IsLeadByte(byte)) {
      ++i;
    }
  }
  return static_cast<uint16_t>(last + 1);
}

uint16_t ExtensionDot(const NameText& path) {
  uint16_t dot = 0;
  for (uint16_t i = 1; i <= path.Length(); ++i) {
    uint8_t byte = path.At(i);
    if (byte == '.') {
      dot = i;
    } else if (IsDirectorySeparator(byte)) {
      dot = 0;  // a dot in a directory part is no extension
    } else if (IsLeadByte(byte)) {
      ++i;
    }
  }
  return dot;
}

NameText JoinPath(const NameText& dir, const NameText& name) {
  if (name.IsEmpty()) return dir;
  if (IsDirectorySeparator(name.At(1)) || name.At(2) == ':') return name;
  if (dir.IsEmpty()) return name;
  NameText result = dir;
  if (NameStart(dir) <= dir.Length()) result.AppendByte('\\');
  result.Append(name);
  return result;
}

NameText SetExtension(const NameText& path, const BoundedString<3>& ext, uint8_t mode) {
  uint16_t dot = ExtensionDot(path);
  if (mode != '+' && mode != '-') return path;  // no caller passes another mode
  if (dot != 0 && mode == '+') return path;
  NameText result = path;
  if (dot == 0) {
    result.AppendByte('.');
  } else {
    result.Truncate(dot);
  }
  result.Append(ext);
  return result;
}

}  // namespace zel
