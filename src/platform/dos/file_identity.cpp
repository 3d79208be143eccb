// A file's identity on DOS: its true name (60h, DOS 3 and later), which
// resolves the drives that SUBST, JOIN or a network make of one directory;
// before DOS 3, its full path.
#include "platform/dos/dos_runtime.h"
#include "platform/file_probe.h"

namespace zel {

namespace {

constexpr uint16_t trueNameSize = 128;

bool TrueName(const DosName& name, uint8_t (&trueName)[trueNameSize]) {
  DosName text = name;  // the byte after the text is always 0
  DosRegisters registers = dos::Registers(0x6000);
  registers.si = dos::OffsetOf(text.bytes);
  registers.di = dos::OffsetOf(trueName);
  CallDos(registers);
  return (registers.flags & carryFlag) == 0;
}

}  // namespace

bool SameFile(const DosName& one, const DosName& other) {
  if (!IsPlainFile(one) || !IsPlainFile(other)) return false;
  if (dos::DosVersion() < 0x0300) return ExpandPath(one).Equals(ExpandPath(other));
  uint8_t first[trueNameSize];
  uint8_t second[trueNameSize];
  if (!TrueName(one, first) || !TrueName(other, second)) return false;
  for (uint16_t i = 0; i < trueNameSize; ++i) {
    if (first[i] != second[i]) return false;
    if (first[i] == 0) return true;
  }
  return true;
}

}  // namespace zel
