// The "." and ".." entries of a directory listing, for the backends of
// every host: DOS lists them in every directory but a root, and matches a
// pattern against their directory form.
#ifndef ZEL_PLATFORM_COMMON_DOT_ENTRIES_H
#define ZEL_PLATFORM_COMMON_DOT_ENTRIES_H

#include <string>

namespace zel {
namespace host {

// True when the pattern (upper case, wildcards allowed) finds the entry
// `dots` ("." or ".."), as DOS matches the 11-byte directory forms.
bool FindsDotEntry(const std::string& pattern, const std::string& dots);

}  // namespace host
}  // namespace zel

#endif
