// What the machine's memory holds before a program is loaded: the interrupt
// table with every vector on its handler in the ROM, the BIOS data area,
// the DOS tables and the ROM itself.
#include <string.h>

#include "platform/machine/memory_layout.h"
#include "platform/machine/services.h"

namespace zel {
namespace machine {

namespace {

void InstallRom(GuestMemory& memory) {
  uint32_t rom = Linear(romSegment, 0);
  for (int number = 0; number < 256; ++number) {
    uint8_t stub[4] = {0xCD, static_cast<uint8_t>(number), 0xCF, 0x90};  // INT n, IRET
    memory.Write(rom + VectorStubOffset(static_cast<uint8_t>(number)), stub, sizeof stub);
    memory.SetWord(static_cast<uint32_t>(number) * 4, VectorStubOffset(static_cast<uint8_t>(number)));
    memory.SetWord(static_cast<uint32_t>(number) * 4 + 2, romSegment);
  }
  memory.SetByte(rom + retfStubOffset, 0xCB);
  uint8_t call5[3] = {0xCD, 0x21, 0xCB};  // INT 21h, served as the CP/M entry
  memory.Write(rom + call5StubOffset, call5, sizeof call5);
  uint8_t breakReturn[2] = {0xCD, 0x23};  // the kernel takes it by its address
  memory.Write(rom + breakReturnStubOffset, breakReturn, sizeof breakReturn);
  uint8_t jump[5] = {0xEA, call5StubOffset & 0xFF, call5StubOffset >> 8, romSegment & 0xFF, romSegment >> 8};
  memory.Write(cpmEntry, jump, sizeof jump);
  const char date[] = "01/01/92";
  memory.Write(Linear(romSegment, 0xFFF5), date, 8);
  memory.SetByte(Linear(romSegment, 0xFFFE), 0xFC);  // an AT
}

void InstallBiosData(GuestMemory& memory) {
  uint32_t bios = Linear(biosDataSegment, 0);
  memory.Fill(bios, 0, 0x100);
  memory.SetWord(bios + 0x10, EquipmentWord());
  memory.SetWord(bios + 0x13, memoryTopSegment / 64);
  memory.SetByte(bios + 0x49, 3);       // 80x25 colour text
  memory.SetWord(bios + 0x4A, 80);
  memory.SetWord(bios + 0x4C, 0x1000);
  memory.SetWord(bios + 0x60, 0x0607);  // the cursor's lines
  memory.SetWord(bios + 0x63, 0x03D4);
  memory.SetByte(bios + 0x84, 24);
  memory.SetWord(bios + 0x85, 16);
}

void InstallDosData(GuestMemory& memory) {
  uint32_t data = Linear(dosDataSegment, 0);
  memory.Fill(data, 0, dosDataBytes);
  memory.SetWord(data + listOfListsOffset - 2, firstBlockSegment);
  uint32_t lists = data + listOfListsOffset;
  memory.SetWord(lists + 0x04, emptyFileTableOffset);  // the system file table
  memory.SetWord(lists + 0x06, dosDataSegment);
  memory.SetWord(lists + 0x10, 512);  // bytes per sector
  memory.SetWord(lists + 0x16, 0);     // the current directory structure
  memory.SetWord(lists + 0x18, currentDirectorySegment);
  memory.SetByte(lists + 0x20, 26);   // block devices
  memory.SetByte(lists + 0x21, 26);   // LASTDRIVE
  // The NUL device header, the head of the device chain.
  memory.SetDoubleWord(lists + 0x22, 0xFFFFFFFF);
  memory.SetWord(lists + 0x26, 0x8004);
  memory.Write(lists + 0x2C, "NUL     ", 8);
  memory.SetDoubleWord(data + emptyFileTableOffset, 0xFFFFFFFF);
  memory.SetWord(data + emptyFileTableOffset + 4, 0);
  // The tables of 65h: a size word, then the table.
  for (uint16_t offset : {upperTableOffset, fileUpperTableOffset}) {
    memory.SetWord(data + offset, 128);
    for (int i = 0; i < 128; ++i) memory.SetByte(data + offset + 2 + i, static_cast<uint8_t>(0x80 + i));
  }
  const char terminators[] = ".\"/\\[]:|<>+=;,";
  uint8_t header[] = {1, 0, 0xFF, 0, 0x00, 0x20, 2, static_cast<uint8_t>(strlen(terminators))};
  memory.SetWord(data + terminatorTableOffset, static_cast<uint16_t>(sizeof header + strlen(terminators)));
  memory.Write(data + terminatorTableOffset + 2, header, sizeof header);
  memory.Write(data + terminatorTableOffset + 2 + sizeof header, terminators, static_cast<uint32_t>(strlen(terminators)));
  memory.SetWord(data + collatingTableOffset, 256);
  for (int i = 0; i < 256; ++i) {
    uint8_t byte = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
    memory.SetByte(data + collatingTableOffset + 2 + i, byte);
  }
  memory.SetWord(data + doubleByteTableOffset, 0);  // no lead bytes: an empty list
  memory.SetWord(data + doubleByteTableOffset + 2, 0);
}

}  // namespace

void InstallTables(GuestMemory& memory) {
  InstallRom(memory);
  InstallBiosData(memory);
  InstallDosData(memory);
}

}  // namespace machine
}  // namespace zel
