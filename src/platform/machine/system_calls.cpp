// INT 21h's system functions: interrupt vectors (25h, 35h), the version
// (30h), Ctrl-Break and boot drive (33h), the switch character (37h), date
// and time (2Ah, 2Ch), verify (2Eh, 54h), disk reset (0Dh), the list of
// lists (52h), the extended error (59h), the InDOS flag (34h), the
// long-name functions answered as DOS without them answers (71h), and the
// file-name parse into an FCB (29h).
#include "platform/dos_services.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

void Vectors(DosKernel& dos) {
  uint32_t slot = static_cast<uint32_t>(dos.Al()) * 4;
  if (dos.Ah() == 0x25) {
    dos.memory.SetWord(slot, dos.Get(Register::dx));
    dos.memory.SetWord(slot + 2, dos.Get(Register::ds));
    return;
  }
  dos.Set(Register::bx, dos.memory.Word(slot));
  dos.Set(Register::es, dos.memory.Word(slot + 2));
}

void Version(DosKernel& dos) {
  dos.Set(Register::bx, dos.Al() == 0x01 ? 0x0000 : 0xFF00);  // OEM: Microsoft
  dos.Set(Register::cx, 0);
  dos.Set(Register::ax, dos.version.Word());
}

void Break(DosKernel& dos) {
  switch (dos.Al()) {
    case 0x00: return dos.SetDl(dos.breakChecking);
    case 0x01: dos.breakChecking = dos.Dl() & 1; return;
    case 0x02: {
      uint8_t old = dos.breakChecking;
      dos.breakChecking = dos.Dl() & 1;
      return dos.SetDl(old);
    }
    case 0x05: return dos.SetDl(3);  // booted from C:
    case 0x06:  // the true version, from DOS 5 on
      if (dos.version.major < 5) return dos.SetAl(0xFF);
      dos.Set(Register::bx, dos.version.Word());
      dos.Set(Register::dx, 0);
      return;
    case 0x03: case 0x04: return dos.SetAl(0xFF);  // DOS 4's code-page flag, gone since
    default: return dos.Unprovided(DosKernel::Failure::al);
  }
}

void SwitchCharacter(DosKernel& dos) {
  if (dos.Al() == 0x00) {
    dos.SetAl(0);
    return dos.SetDl(dos.switchCharacter);
  }
  if (dos.Al() == 0x01) {
    dos.switchCharacter = dos.Dl();
    return dos.SetAl(0);
  }
  if (dos.Al() == 0x02) return dos.SetDl(0xFF);  // device names need no \DEV prefix
  if (dos.Al() == 0x03) return;
  dos.Unprovided(DosKernel::Failure::al);
}

void Date(DosKernel& dos) {
  DosClock now = LocalClock();
  dos.Set(Register::cx, now.year);
  dos.SetDh(now.month);
  dos.SetDl(now.day);
  dos.SetAl(now.weekday);
}

void Time(DosKernel& dos) {
  DosClock now = LocalClock();
  dos.Set(Register::cx, static_cast<uint16_t>(now.hour << 8 | now.minute));
  dos.Set(Register::dx, static_cast<uint16_t>(now.second << 8 | now.hundredths));
}

// 59h: the last error with DOS's class, action and locus.
void ExtendedError(DosKernel& dos) {
  uint16_t error = dos.lastError;
  uint8_t errorClass = 0x0D;  // unknown
  uint8_t action = 0x04;      // abort
  uint8_t locus = 0x01;       // unknown
  switch (error) {
    case 2: case 3: errorClass = 0x08; action = 0x03; locus = 0x02; break;
    case 4: case 8: errorClass = 0x01; action = 0x04; locus = 0x01; break;
    case 5: errorClass = 0x03; action = 0x03; locus = 0x02; break;
    case 6: case 9: errorClass = 0x07; action = 0x04; locus = 0x01; break;
    case 18: errorClass = 0x08; action = 0x03; locus = 0x02; break;
    case 80: errorClass = 0x0C; action = 0x03; locus = 0x02; break;
    case 0: errorClass = 0; action = 0; locus = 0; break;
    default: break;
  }
  dos.Set(Register::ax, error);
  dos.Set(Register::bx, static_cast<uint16_t>(errorClass << 8 | action));
  dos.Set(Register::cx, static_cast<uint16_t>(locus << 8 | (dos.Get(Register::cx) & 0xFF)));
}

void Parse(DosKernel& dos) {
  uint32_t text = dos.At(Register::ds, Register::si);
  uint32_t start = text;
  uint8_t result = ParseIntoFcb(dos.memory, text, dos.At(Register::es, Register::di), dos.Al());
  dos.Set(Register::si, static_cast<uint16_t>(dos.Get(Register::si) + (text - start)));
  dos.SetAl(result);
}

}  // namespace

uint32_t StampNow() {
  DosClock now = LocalClock();
  uint32_t date = static_cast<uint32_t>((now.year - 1980) << 9 | now.month << 5 | now.day);
  uint32_t clock = static_cast<uint32_t>(now.hour << 11 | now.minute << 5 | now.second / 2);
  return date << 16 | clock;
}

void SystemFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x0D: return;  // no buffers to write out
    case 0x25: case 0x35: return Vectors(dos);
    case 0x29: return Parse(dos);
    case 0x2A: return Date(dos);
    case 0x2C: return Time(dos);
    case 0x2E: dos.verifying = dos.Al() & 1; return;
    case 0x30: return Version(dos);
    case 0x33: return Break(dos);
    case 0x34:
      dos.Set(Register::es, dosDataSegment);
      dos.Set(Register::bx, inDosFlagOffset);
      return;
    case 0x37: return SwitchCharacter(dos);
    case 0x52:
      dos.Set(Register::es, dosDataSegment);
      dos.Set(Register::bx, listOfListsOffset);
      return;
    case 0x54: return dos.SetAl(dos.verifying);
    case 0x59: return ExtendedError(dos);
    case 0x71: case 0x73:
      // No long names, no large disks: AL=0, as DOS without them answers,
      // and the carry that callers also look at; they take the short names
      // and the old calls.
      dos.SetAl(0);
      return dos.SetCarry(true);
    case 0x18: case 0x1D: case 0x1E: case 0x20: case 0x61: case 0x6B:
      return dos.SetAl(0);
    default: return dos.NotProvided(0x21);
  }
}

}  // namespace machine
}  // namespace zel
