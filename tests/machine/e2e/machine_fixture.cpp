#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {

std::string ExeFile(const std::string& image, uint16_t minExtra, uint16_t ip,
                    const std::vector<std::pair<uint16_t, uint16_t>>& relocations) {
  std::string header(32, '\0');
  auto put = [&header](size_t at, uint16_t value) {
    header[at] = static_cast<char>(value & 0xFF);
    header[at + 1] = static_cast<char>(value >> 8);
  };
  size_t size = header.size() + image.size();
  put(0x00, 0x5A4D);
  put(0x02, static_cast<uint16_t>(size % 512));
  put(0x04, static_cast<uint16_t>((size + 511) / 512));
  put(0x06, static_cast<uint16_t>(relocations.size()));
  put(0x08, 2);
  put(0x0A, minExtra);
  put(0x0C, 0xFFFF);
  put(0x0E, 0);
  put(0x10, 0xFFFE);
  put(0x14, ip);
  put(0x16, 0);
  put(0x18, 0x1C);
  for (size_t i = 0; i < relocations.size() && i < 1; ++i) {  // one fits before the image
    put(0x1C, relocations[i].first);
    put(0x1E, relocations[i].second);
  }
  return header + image;
}

}  // namespace e2e
}  // namespace zel
