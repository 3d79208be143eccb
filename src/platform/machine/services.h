// The services of the machine's DOS and BIOS, each over the registers of
// its caller: INT 21h (int21_table.cpp dispatches to the *_calls.cpp
// files), the BIOS video, keyboard and clock, and the multiplex interrupt.
#ifndef ZEL_PLATFORM_MACHINE_SERVICES_H
#define ZEL_PLATFORM_MACHINE_SERVICES_H

#include <stdint.h>

#include "platform/machine/dos_kernel.h"

namespace zel {
namespace machine {

using Service = void (*)(DosKernel&);

void DosCall(DosKernel& dos);        // INT 21h
void VideoCall(DosKernel& dos);      // INT 10h
void KeyboardCall(DosKernel& dos);   // INT 16h
void ClockCall(DosKernel& dos);      // INT 1Ah
void MultiplexCall(DosKernel& dos);  // INT 2Fh
void SystemServicesCall(DosKernel& dos);  // INT 15h
uint16_t EquipmentWord();            // INT 11h

// The BIOS cursor after the screen got a byte.
void AdvanceCursor(DosKernel& dos, uint8_t byte);

// The INT 21h functions, by group; each sets the caller's registers and
// carry flag. The table in int21_table.cpp says which AH each serves.
void ConsoleFunction(DosKernel& dos);
void FileFunction(DosKernel& dos);
void DirectoryFunction(DosKernel& dos);
void SearchFunction(DosKernel& dos);
void MemoryFunction(DosKernel& dos);
void ProcessFunction(DosKernel& dos);
void SystemFunction(DosKernel& dos);
void CountryFunction(DosKernel& dos);
void PspFunction(DosKernel& dos);
void FcbFunction(DosKernel& dos);

// The local date (high word) and time now, packed as DOS stamps files.
uint32_t StampNow();

// Keeps the matches of a new search (find-first by handle or by FCB) for
// the searches that go on; gives its number.
uint16_t KeepSearch(DosKernel& dos, const Search& search);

// Fills a file control block's drive, name and extension from the text at
// `text` as 29h does; `text` moves past the name. Gives 29h's AL: 0, 1 when
// the name holds wildcards, FFh for a drive that does not exist.
uint8_t ParseIntoFcb(GuestMemory& memory, uint32_t& text, uint32_t fcb, uint8_t flags);

// What ReadThroughHandle and WriteThroughHandle give for a call given up
// while it waited for the console (DosKernel::WaitForConsole): no DOS
// error, the service returns at once.
constexpr uint16_t callGivenUp = 0xFFFF;

// Reads standard input once it can be read, as the console calls do; 0, a
// DOS error code or callGivenUp.
uint16_t ReadStandardInput(DosKernel& dos, uint8_t* bytes, uint16_t count, uint16_t& got);
// Opens a file or device as 3Dh does with DOS's open mode, or creates (or
// empties) one as 3Ch does, into a file-table entry not yet bound to a
// handle; 0 or a DOS error code.
uint16_t OpenEntry(const DosName& name, uint8_t mode, OpenFile& file);
uint16_t CreateEntry(const DosName& name, uint8_t attributes, OpenFile& file);

// Reads or writes through a handle of the current program as 3Fh and 40h
// do (devices included); 0, a DOS error code or callGivenUp.
uint16_t ReadThroughHandle(DosKernel& dos, uint16_t handle, uint8_t* bytes, uint16_t count, uint16_t& got);
uint16_t WriteThroughHandle(DosKernel& dos, uint16_t handle, const uint8_t* bytes, uint16_t count,
                            uint16_t& written);

// The part of a new PSP that DOS sets up for every one: INT 20h, the end of
// its memory (`end`), the CP/M entry, the vectors 22h-24h of now, a table
// of 20 handles of its own (its bytes left as they are), INT 21h at 50h.
void PreparePsp(GuestMemory& memory, uint16_t psp, uint16_t end);

// The current directory structure that the list of lists points to, for
// programs that read the drives' directories there (SUBST, JOIN): an entry
// for each drive with its current directory, as it is now.
void WriteCurrentDirectories(DosKernel& dos);

// Writes BIOS data, DOS tables and the ROM's handlers.
void InstallTables(GuestMemory& memory);

}  // namespace machine
}  // namespace zel

#endif
