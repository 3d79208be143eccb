// Path helpers: where the name and the extension begin, joining a directory
// and a name, adding or replacing an extension. Every scan treats a lead
// byte and the byte after it as one character.
#ifndef ZEL_LAUNCH_PATH_HELPERS_H
#define ZEL_LAUNCH_PATH_HELPERS_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// Where the name part begins: 1 without directory or drive part, length + 1
// when the path ends with a separator.
uint16_t NameStart(const NameText& path);

// The position of the extension's dot, 0 when there is none.
uint16_t ExtensionDot(const NameText& path);

NameText JoinPath(const NameText& dir, const NameText& name);

// Mode '+' adds the extension when the path has none; mode '-' replaces it.
NameText SetExtension(const NameText& path, const BoundedString<3>& ext, uint8_t mode);

}  // namespace zel

#endif
