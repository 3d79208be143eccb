// Line-based text files, as DOS programs read and write them.
//
// Reading: a line ends at CR, and a LF right after it belongs to the line
// end (a lone LF ends a line too, since host files are written that way); a
// line longer than the target keeps its first bytes and the rest of it is
// skipped; Ctrl-Z or the physical end ends the file; a last line without a
// line end is still read; a read at the end gives an empty line.
// Writing: every line ends with CR LF. An empty name is standard input or
// standard output, and standard output shows each line at once.
//
// A read or write failure on an open file ends the process at once with a
// message that names the file and the error (status 10000).
#ifndef ZEL_PLATFORM_TEXT_FILE_H
#define ZEL_PLATFORM_TEXT_FILE_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

// A 64-bit host reads a listing of hundreds of megabytes in blocks of
// 32 KB, a system call each. DOS keeps every file record in the driver's
// one 64 KB data segment, and what the driver keeps a tool cannot have: 1 KB
// a file there, two sectors a read.
#if __SIZEOF_POINTER__ >= 8
constexpr uint16_t textBufferSize = 32768;
#else
constexpr uint16_t textBufferSize = 1024;
#endif

enum class TextMode : uint8_t { closed, reading, writing };

struct TextFile {
  int32_t handle;  // the backend's; unused for the standard streams
  TextMode mode;
  bool standardStream;  // standard input or output: never closed by us
  DosName name;         // for error messages
  uint16_t bufferPosition;
  uint16_t bufferFill;
  bool physicalEnd;  // the host file has no more bytes to give
  bool softEnd;      // a Ctrl-Z was met
  uint8_t buffer[textBufferSize];
};

// Each gives 0 or a DOS error code; the file is open only after 0.
uint16_t OpenTextFile(TextFile& file, const DosName& name);
uint16_t CreateTextFile(TextFile& file, const DosName& name);

// True when no more bytes of the file are to be read.
bool AtEndOfFile(TextFile& file);

// Reads one line into `bytes`, keeping at most `capacity` bytes of it.
void ReadLineBytes(TextFile& file, uint8_t* bytes, uint16_t capacity, uint16_t& length);

// Passes over the next line when it does not hold `byte` and ends within the
// bytes already buffered, and then gives true; otherwise it leaves the line
// to be read, and gives false. A scan for the lines that hold a byte passes
// over the others without copying them.
bool SkipLineWithout(TextFile& file, uint8_t byte);

template <uint16_t Capacity>
void ReadLine(TextFile& file, BoundedString<Capacity>& line) {
  ReadLineBytes(file, line.bytes, Capacity, line.length);
  line.bytes[line.length] = 0;
}

void WriteBytes(TextFile& file, const uint8_t* bytes, uint16_t count);
void WriteText(TextFile& file, const char* text);
template <uint16_t Capacity>
void WriteText(TextFile& file, const BoundedString<Capacity>& text) {
  WriteBytes(file, text.bytes, text.length);
}
void WriteNumber(TextFile& file, int32_t number);
// A number in decimal, without leading zeros, "-" before a negative one.
BoundedString<11> DecimalText(int32_t number);
void WriteLineEnd(TextFile& file);
// While held, standard output keeps its lines until its buffer is full, for
// a burst of lines such as an error report (one system call a line would
// cost more than making the line); letting go writes them out.
void HoldStandardOutput(bool hold);

// The packed DOS date and time of an open file: date = (year-1980)<<9 |
// month<<5 | day in the high 16 bits, time = hour<<11 | minute<<5 | second/2
// in the low 16 bits; 0 when it cannot be given. Later is greater.
uint32_t GetFileStamp(TextFile& file);

// Flushes and closes; standard output is flushed and stays open.
void CloseTextFile(TextFile& file);

// The driver's standard output, open for the whole run.
TextFile& StandardOutput();

// Fixed-format helpers over standard output.
void WriteConsole(const char* text);
template <uint16_t Capacity>
void WriteConsole(const BoundedString<Capacity>& text) {
  WriteText(StandardOutput(), text);
}
void WriteConsoleLineEnd();

// A line for people on standard output (a command's help), ended as the
// host ends its lines rather than as DOS does.
void WriteHostLine(const char* text);

}  // namespace zel

#endif
