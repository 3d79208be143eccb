#include "platform/common/dos_stamps.h"

namespace zel {
namespace host {

uint32_t DosStampOf(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980) return firstDosStamp;
  if (year > 2107) return lastDosStamp;
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
  uint32_t time = static_cast<uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

}  // namespace host
}  // namespace zel
