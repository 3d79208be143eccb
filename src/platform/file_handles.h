// What the shared text-file code needs from a backend: handles of open
// files, the DOS checks on opening and creating, and a last place to say
// why the run ends when standard output itself cannot be written.
//
// Handles are the backend's own numbers; the standard streams have the
// numbers it gives below. Every function speaks DOS error codes.
#ifndef ZEL_PLATFORM_FILE_HANDLES_H
#define ZEL_PLATFORM_FILE_HANDLES_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

int32_t StandardInputHandle();
int32_t StandardOutputHandle();

// Opens an existing file for reading: only files (no directories, no
// wildcards) that may be read. Gives 0 or a DOS error code.
uint16_t OpenReadHandle(const DosName& name, int32_t& handle);
// Creates a file, or empties an existing one, for writing; a directory or
// a read-only file is refused. Gives 0 or a DOS error code.
uint16_t CreateWriteHandle(const DosName& name, int32_t& handle);

// Reads up to `count` bytes; `got` is 0 at the end of the file.
uint16_t ReadHandle(int32_t handle, uint8_t* bytes, uint16_t count, uint16_t& got);
// Writes up to `count` bytes; `written` may be fewer, and 0 means the disk
// is full.
uint16_t WriteHandle(int32_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written);
// Closes the handle; a write the host had kept back can fail here.
uint16_t CloseHandle(int32_t handle);
// The packed DOS date and time of the open file, 0 when it cannot be given.
uint32_t HandleStamp(int32_t handle);

// True when the driver was started with standard output closed, so that
// anything written there must fail.
bool StandardOutputClosed();
// Writes a line to standard error, ignoring any failure.
void WriteStandardError(const char* text, uint16_t length);

// Standard output empty and working, and no file on record, as at the start
// of a run.
void ResetTextFiles();
// Writes out what standard output holds, unless the run is already ending
// on an input/output failure.
void FlushStandardOutput();

}  // namespace zel

#endif
