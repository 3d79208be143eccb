// Writing and reading the files of a sandbox, the same on every host: the
// host side gives only where a relative name lies.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/dos_sandbox.h"

namespace zel {
namespace testing {

void DosSandbox::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + relative);
  out << bytes;
}

std::string DosSandbox::ReadFile(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing
}  // namespace zel
