// The names in host directories, kept across lookups so that the proof that
// a missing name has no other spelling costs no reading of the directory.
//
// Where the host notifies changes (inotify on Linux, for directories on
// local filesystems), a kept listing is brought up to date from the
// notifications before every use, whoever made the change; it is read again
// only when the notifications overflowed or the directory is another one
// now. A large directory is not read at all while few spellings of the
// missing name are possible: they are tried one by one, and the names found
// missing are kept in the same way. Elsewhere a listing is used again only while the directory's status
// is what it was just before the reading; see directory_listings.cpp.
#ifndef ZEL_PLATFORM_POSIX_DIRECTORY_LISTINGS_H
#define ZEL_PLATFORM_POSIX_DIRECTORY_LISTINGS_H

#include <sys/stat.h>
#include <time.h>

#include <string>

#include "platform/posix/name_table.h"

namespace zel {
namespace host {

// A directory's status as taken for its listing, with the clock read just
// before it: a change after the status was taken is stamped no earlier.
struct DirectoryStatus {
  timespec clock;
  struct stat status;
};
bool TakeDirectoryStatus(const std::string& hostDir, DirectoryStatus& taken);

// Another spelling of a name missing under its exact one, in a directory
// whose status the caller has just taken: the first in byte order of the
// names there that DOS could hold and that upper-case as it does. False
// when there is none or the directory cannot be read.
bool OtherSpelling(const std::string& hostDir, const DirectoryStatus& taken, const std::string& exact,
                   std::string& hostName);

// True when a kept listing proves that no spelling of the name (upper-case)
// is in the directory, after one status of the directory (taken into
// `taken`, a directory that is no link). False when it cannot tell: no
// listing is kept for the directory, or the name may be there.
bool KnownMissing(const std::string& hostDir, const std::string& upper, DirectoryStatus& taken);

}  // namespace host
}  // namespace zel

#endif
