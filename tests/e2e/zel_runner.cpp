// The parts of the end-to-end runner that are the same on every host.
#include "e2e/zel_runner.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zel {
namespace e2e {

const char usageText[] =
    "\r\n"
    "--- Zelmor ---  v1.00\r\n"
    "\r\n"
    "usage: ZEL [options] [sourcefiles] [objfiles] [libraries]\r\n"
    "           [/link [libraries] [linkoptions]] [/run [options]]\r\n";

std::string TempDosDirectory::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void TempDosDirectory::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + relative);
  out << bytes;
}

std::string TempDosDirectory::ReadFile(const std::string& relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace e2e
}  // namespace zel
