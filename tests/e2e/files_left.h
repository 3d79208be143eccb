// The files a build with tools beside one another leaves, against those
// of the same build one tool at a time.
#ifndef ZEL_TESTS_E2E_FILES_LEFT_H
#define ZEL_TESTS_E2E_FILES_LEFT_H

#include <map>
#include <string>

namespace zel {
namespace e2e {

// The files of a build, by their paths, and their bytes.
using Tree = std::map<std::string, std::string>;

// Every file the build one at a time left is left by the other with the
// same bytes; a file only the other left must be an object file that a
// later tool finished whole before the failure was known, the very one
// the good build (`good`) makes.
void ExpectTheFilesOfOneAtATime(const Tree& oneAtATime, const Tree& beside, const Tree& good);

}  // namespace e2e
}  // namespace zel

#endif
