// The driver's own file path and its command-line items.
#include <string>

#include "platform/dos_services.h"
#include "platform/common/host_program.h"

namespace zel {

DosName ProgramFilePath() {
  std::string dos;
  if (!host::DosPathOfHost(host::ProgramPath(), dos)) return DosName();  // DOS cannot name it
  return DosName(dos.c_str());
}

namespace {

// The text at `index` (1: the first) of one of the lists, empty past them.
LineText TextAt(const std::vector<std::string>& list, uint16_t index) {
  if (index < 1 || index > list.size()) return LineText();
  const std::string& text = list[index - 1];
  LineText result;
  result.AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return result;
}

}  // namespace

uint16_t ArgumentCount() { return static_cast<uint16_t>(host::Arguments().size()); }

LineText ArgumentAt(uint16_t index) { return TextAt(host::Arguments(), index); }

LineText ArgumentTailFrom(uint16_t index) { return TextAt(host::ArgumentTails(), index); }

}  // namespace zel
