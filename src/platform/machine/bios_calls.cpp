// The BIOS services programs of the time call: video (INT 10h) for a
// teletype, the cursor and the mode, the keyboard (INT 16h) over standard
// input, the clock (INT 1Ah), the equipment word (INT 11h), the AT's
// system services (INT 15h, which have nothing behind them here) and the
// end of the multiplex chain (INT 2Fh). There is no
// screen behind the video functions: teletype output goes where DOS
// programs' screen output goes here (standard error), the rest only keeps
// the state that programs read back.
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"
#include "platform/program_services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint8_t columns = 80;
constexpr uint8_t rows = 25;

uint32_t Bios(uint16_t offset) { return Linear(biosDataSegment, offset); }

uint32_t CursorSlot(uint8_t page) { return Bios(static_cast<uint16_t>(0x50 + (page & 7) * 2)); }

uint8_t Bcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | value % 10); }

// Ticks of 1/18.2 s since midnight, as the timer would have counted them.
uint32_t TicksNow() {
  DosClock now = LocalClock();
  double sinceMidnight = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.hundredths / 100.0;
  return static_cast<uint32_t>(sinceMidnight * 1193180.0 / 65536.0);
}

void WriteString(DosKernel& dos) {
  uint8_t mode = dos.Al();
  uint32_t text = dos.At(Register::es, Register::bp);
  uint16_t count = dos.Get(Register::cx);
  uint32_t slot = CursorSlot(static_cast<uint8_t>(dos.Get(Register::bx) >> 8));
  uint16_t saved = dos.memory.Word(slot);
  dos.memory.SetWord(slot, dos.Get(Register::dx));
  for (uint16_t i = 0; i < count; ++i) {
    dos.WriteScreen(dos.memory.Byte(text));
    text += (mode & 2) != 0 ? 2 : 1;  // characters and attributes interleaved
  }
  if ((mode & 1) == 0) dos.memory.SetWord(slot, saved);
}

}  // namespace

uint16_t EquipmentWord() {
  // An 80x25 colour display; no coprocessor, diskette drive, serial port,
  // printer or mouse.
  return 0x0020;
}

void AdvanceCursor(DosKernel& dos, uint8_t byte) {
  uint32_t slot = CursorSlot(dos.memory.Byte(Bios(0x62)));
  uint16_t cursor = dos.memory.Word(slot);
  uint8_t column = static_cast<uint8_t>(cursor);
  uint8_t row = static_cast<uint8_t>(cursor >> 8);
  switch (byte) {
    case '\r': column = 0; break;
    case '\n': if (row < rows - 1) ++row; break;
    case '\b': if (column > 0) --column; break;
    case '\a': break;
    default:
      if (++column >= columns) {
        column = 0;
        if (row < rows - 1) ++row;
      }
  }
  dos.memory.SetWord(slot, static_cast<uint16_t>(row << 8 | column));
}

void VideoCall(DosKernel& dos) {
  uint8_t page = static_cast<uint8_t>(dos.Get(Register::bx) >> 8);
  switch (dos.Ah()) {
    case 0x00:
      dos.memory.SetByte(Bios(0x49), dos.Al() & 0x7F);
      for (uint8_t p = 0; p < 8; ++p) dos.memory.SetWord(CursorSlot(p), 0);
      return;
    case 0x01: dos.memory.SetWord(Bios(0x60), dos.Get(Register::cx)); return;
    case 0x02: dos.memory.SetWord(CursorSlot(page), dos.Get(Register::dx)); return;
    case 0x03:
      dos.Set(Register::cx, dos.memory.Word(Bios(0x60)));
      dos.Set(Register::dx, dos.memory.Word(CursorSlot(page)));
      return;
    case 0x05: dos.memory.SetByte(Bios(0x62), dos.Al() & 7); return;
    case 0x06: case 0x07: return;  // scrolling: no screen to scroll
    case 0x08: dos.Set(Register::ax, 0x0720); return;  // a blank in grey
    case 0x09: case 0x0A: return;  // characters painted at the cursor: no screen to paint
    case 0x0E: dos.WriteScreen(dos.Al()); return;
    case 0x0F:
      dos.SetAl(dos.memory.Byte(Bios(0x49)));
      dos.SetAh(columns);
      dos.Set(Register::bx, static_cast<uint16_t>(dos.memory.Byte(Bios(0x62)) << 8 | (dos.Get(Register::bx) & 0xFF)));
      return;
    case 0x10: return;  // palette
    case 0x11:
      if (dos.Al() != 0x30) return dos.NotProvided(0x10);
      dos.Set(Register::cx, 16);
      dos.SetDl(rows - 1);
      dos.Set(Register::es, romSegment);
      dos.Set(Register::bp, 0);
      return;
    case 0x12:
      if ((dos.Get(Register::bx) & 0xFF) != 0x10) return dos.NotProvided(0x10);
      dos.Set(Register::bx, 0x0003);  // colour, 256 KB
      dos.Set(Register::cx, 0x0009);
      return;
    case 0x13: return WriteString(dos);
    case 0x1A:
      if (dos.Al() != 0x00) return dos.NotProvided(0x10);
      dos.Set(Register::ax, 0x001A);
      dos.Set(Register::bx, 0x0008);  // VGA with a colour display
      return;
    default: return dos.NotProvided(0x10);
  }
}

void KeyboardCall(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x00: case 0x10: {
      // A key from standard input; at its end, Enter, so that a prompt
      // to press a key goes on.
      uint8_t byte = 0;
      uint16_t got = 0;
      uint16_t error = ReadStandardInput(dos, &byte, 1, got);
      if (error == callGivenUp) return;
      if (error != dosOk || got == 0) {
        dos.Set(Register::ax, 0x1C0D);
        return;
      }
      dos.Set(Register::ax, byte);
      return;
    }
    case 0x01: case 0x11:  // no key waiting
      dos.SetZero(true);
      return;
    case 0x02: case 0x12:
      dos.SetAl(0);
      return;
    case 0x03: return;
    default: return dos.NotProvided(0x16);
  }
}

void ClockCall(DosKernel& dos) {
  DosClock local = LocalClock();
  switch (dos.Ah()) {
    case 0x00: {
      uint32_t ticks = TicksNow();
      dos.memory.SetDoubleWord(Bios(0x6C), ticks);
      dos.Set(Register::cx, static_cast<uint16_t>(ticks >> 16));
      dos.Set(Register::dx, static_cast<uint16_t>(ticks));
      dos.SetAl(0);
      return;
    }
    case 0x02:
      dos.Set(Register::cx, static_cast<uint16_t>(Bcd(local.hour) << 8 | Bcd(local.minute)));
      dos.Set(Register::dx, static_cast<uint16_t>(Bcd(local.second) << 8));
      return dos.SetCarry(false);
    case 0x04:
      dos.Set(Register::cx, static_cast<uint16_t>(Bcd(local.year / 100) << 8 | Bcd(local.year % 100)));
      dos.Set(Register::dx, static_cast<uint16_t>(Bcd(local.month) << 8 | Bcd(local.day)));
      return dos.SetCarry(false);
    default: return dos.NotProvided(0x1A);
  }
}

void MultiplexCall(DosKernel&) {
  // No handler is installed: every call reaches the end of the chain and
  // returns with the registers as they were. An install check keeps AL 0,
  // not installed (XMS at 4300h among them); DPMI's 1687h keeps AX
  // non-zero; DOS's own functions of 12h (which DOS 4 utilities call at
  // their start) are not there either.
}

void SystemServicesCall(DosKernel& dos) {
  if (dos.Ah() == 0x88) {  // no memory past 1 MB
    dos.Set(Register::ax, 0);
    return dos.SetCarry(false);
  }
  // Every other service of the AT's BIOS is one this machine has not: AH
  // 86h and the carry, as a BIOS answers a function it does not have.
  dos.SetAh(0x86);
  dos.SetCarry(true);
}

}  // namespace machine
}  // namespace zel
