// Drive letters of a test's own under Wine: a drive is a symbolic link in
// the prefix's "dosdevices" folder, which Wine reads at every lookup, so a
// link made while a test runs is a drive for the test and for its
// children. C: keeps Wine's own system folders through links inside the
// directory it is given, so that children can still start.
#ifndef ZEL_TESTS_SUPPORT_WIN32_WINE_DRIVES_H
#define ZEL_TESTS_SUPPORT_WIN32_WINE_DRIVES_H

#include <string>

namespace zel {
namespace testing {

// The host (Unix) path of a Windows path, as Wine maps it.
std::string UnixPathOf(const std::string& windowsPath);
// Makes a drive letter stand for a Windows directory. Z: may be mapped too
// (last, since the host tools are found there), which takes the host root
// off every drive: a test that does must name its files through the other
// drives until UnmapTestDrives.
void MapTestDrive(char letter, const std::string& windowsDirectory);
// Gives C: back to Wine, Z: back to the host root, and removes the other
// drives mapped so far.
void UnmapTestDrives();
// A host symbolic link at `windowsLink` to the host path of `target`, as a
// host tool makes it (Wine follows such links where Windows would need a
// link of its own).
void MakeHostLink(const std::string& windowsTarget, const std::string& windowsLink);
// A host FIFO at `windowsPath`, as mkfifo makes it (Wine shows it as a
// file of no attributes).
void MakeHostFifo(const std::string& windowsPath);
// Removes a directory tree with the host's own tools, which never follow
// the links that C: holds into Wine's system folders.
void RemoveTree(const std::string& windowsDirectory);

}  // namespace testing
}  // namespace zel

#endif
