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

uint16_t ArgumentCount() { return static_cast<uint16_t>(host::Arguments().size()); }

LineText ArgumentAt(uint16_t index) {
  const std::vector<std::string>& items = host::Arguments();
  if (index < 1 || index > items.size()) return LineText();
  const std::string& item = items[index - 1];
  LineText result;
  result.AppendBytes(reinterpret_cast<const uint8_t*>(item.data()), item.size());
  return result;
}

LineText ArgumentTailFrom(uint16_t index) {
  const std::vector<std::string>& tails = host::ArgumentTails();
  if (index < 1 || index > tails.size()) return LineText();
  const std::string& tail = tails[index - 1];
  LineText result;
  result.AppendBytes(reinterpret_cast<const uint8_t*>(tail.data()), tail.size());
  return result;
}

}  // namespace zel
