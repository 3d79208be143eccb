// INT 21h's country functions: the country data (38h), the tables and the
// upper-casing of 65h, the code page (66h) and the double-byte lead bytes
// (63h). The machine is a United States DOS with code page 437 and no
// double-byte characters, as DOSBox is: a table of lead bytes would make
// tools read accented letters of that page as halves of characters.
#include "platform/dos_services.h"
#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

constexpr uint16_t countryCode = 1;
constexpr uint16_t codePage = 437;
constexpr uint16_t countryDataSize = 34;

void CountryBytes(uint8_t (&data)[countryDataSize]) {
  for (uint8_t& byte : data) byte = 0;
  data[0x00] = 0;  // month, day, year
  data[0x02] = '$';
  data[0x07] = ',';
  data[0x09] = '.';
  data[0x0B] = '-';
  data[0x0D] = ':';
  data[0x0F] = 0;  // the symbol before the amount
  data[0x10] = 2;  // digits after the point
  data[0x11] = 0;  // a 12-hour clock
  data[0x12] = retfStubOffset & 0xFF;  // the upper-casing routine: a far return
  data[0x13] = retfStubOffset >> 8;
  data[0x14] = romSegment & 0xFF;
  data[0x15] = romSegment >> 8;
  data[0x16] = ',';
}

uint8_t Upper(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte; }

void CountryData(DosKernel& dos) {
  if (dos.Get(Register::dx) == 0xFFFF) return dos.Unprovided();  // setting the country
  uint8_t asked = dos.Al();
  uint16_t code = asked == 0xFF ? dos.Get(Register::bx) : asked;
  if (code != 0 && code != countryCode) return dos.Fail(2);
  uint8_t data[countryDataSize];
  CountryBytes(data);
  dos.memory.Write(dos.At(Register::ds, Register::dx), data, countryDataSize);
  dos.Set(Register::bx, countryCode);
  dos.Set(Register::ax, countryCode);
  dos.Succeed();
}

void TablePointer(DosKernel& dos, uint8_t id, uint16_t offset) {
  uint32_t at = dos.At(Register::es, Register::di);
  dos.memory.SetByte(at, id);
  dos.memory.SetWord(at + 1, offset);
  dos.memory.SetWord(at + 3, dosDataSegment);
  dos.Set(Register::cx, 5);
  dos.Succeed();
}

void ExtendedCountry(DosKernel& dos) {
  uint8_t function = dos.Al();
  switch (function) {
    case 0x01: {
      uint16_t room = dos.Get(Register::cx);
      if (room < 5) return dos.Fail(dosInvalidFunction);
      uint8_t info[7 + countryDataSize] = {1, countryDataSize + 4, 0, countryCode & 0xFF, countryCode >> 8,
                                           codePage & 0xFF, codePage >> 8};
      uint8_t data[countryDataSize];
      CountryBytes(data);
      for (uint16_t i = 0; i < countryDataSize; ++i) info[7 + i] = data[i];
      uint16_t size = room < sizeof info ? room : static_cast<uint16_t>(sizeof info);
      dos.memory.Write(dos.At(Register::es, Register::di), info, size);
      dos.Set(Register::cx, size);
      return dos.Succeed();
    }
    case 0x02: return TablePointer(dos, 2, upperTableOffset);
    case 0x04: return TablePointer(dos, 4, fileUpperTableOffset);
    case 0x05: return TablePointer(dos, 5, terminatorTableOffset);
    case 0x06: return TablePointer(dos, 6, collatingTableOffset);
    case 0x07: return TablePointer(dos, 7, doubleByteTableOffset);
    case 0x20: case 0xA0:
      dos.SetDl(Upper(dos.Dl()));
      return dos.Succeed();
    case 0x21: case 0xA1: case 0x22: case 0xA2: {
      uint32_t at = dos.At(Register::ds, Register::dx);
      bool counted = (function & 0x7F) == 0x21;
      for (uint32_t i = 0; counted ? i < dos.Get(Register::cx) : dos.memory.Byte(at + i) != 0; ++i) {
        dos.memory.SetByte(at + i, Upper(dos.memory.Byte(at + i)));
      }
      return dos.Succeed();
    }
    case 0x23: {  // a yes or no character: AX 1, 0, or 2 for neither
      uint8_t answer = Upper(dos.Dl());
      dos.Set(Register::ax, answer == 'Y' ? 1 : answer == 'N' ? 0 : 2);
      return dos.Succeed();
    }
    default:
      return dos.Unprovided();
  }
}

void CodePage(DosKernel& dos) {
  if (dos.Al() == 0x02 && dos.Get(Register::bx) == codePage) return dos.Succeed();
  if (dos.Al() != 0x01) return dos.Unprovided();
  dos.Set(Register::bx, codePage);
  dos.Set(Register::dx, codePage);
  dos.Succeed();
}

void LeadBytes(DosKernel& dos) {
  if (dos.Al() != 0x00) {
    dos.SetAl(0xFF);
    return;
  }
  dos.Set(Register::ds, dosDataSegment);
  dos.Set(Register::si, static_cast<uint16_t>(doubleByteTableOffset + 2));
  dos.SetAl(0);
  dos.Succeed();
}

}  // namespace

void CountryFunction(DosKernel& dos) {
  switch (dos.Ah()) {
    case 0x38: return CountryData(dos);
    case 0x63: return LeadBytes(dos);
    case 0x65: return ExtendedCountry(dos);
    default: return CodePage(dos);
  }
}

}  // namespace machine
}  // namespace zel
