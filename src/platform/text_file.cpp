// Text files over the backend's file handles: buffering, the DOS reading
// rule, standard output that shows each line at once, and the end of the run
// on an input/output failure. Host-independent and freestanding, so every
// backend shares it.
#include "platform/text_file.h"

#include "common/exit_codes.h"
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/standard_error.h"

namespace zel {

namespace {

constexpr uint8_t ctrlZ = 0x1A;

// Standard output is open from the start, before any run sets the DOS view.
TextFile OpenStandardOutput() {
  TextFile file{};
  file.mode = TextMode::writing;
  file.standardStream = true;
  return file;
}
TextFile standardOutput = OpenStandardOutput();
bool ending = false;  // an input/output failure is being reported
bool outputHeld = false;  // HoldStandardOutput

// The files open for writing (other than standard output), so that an
// input/output failure on one file does not lose what was written to the
// others, such as the error report when the listing cannot be read. Every
// file created is closed before its record goes, so no entry is left over.
constexpr int maxWrittenFiles = 8;
TextFile* writtenFiles[maxWrittenFiles] = {};

void RememberWritten(TextFile* file) {
  for (TextFile*& slot : writtenFiles) {
    if (slot == nullptr || slot == file) {
      slot = file;
      return;
    }
  }
}

void ForgetWritten(TextFile* file) {
  for (TextFile*& slot : writtenFiles) {
    if (slot == file) slot = nullptr;
  }
}

// The standard streams are the backend's own handles, asked for when used.
int32_t HandleOf(const TextFile& file) {
  if (!file.standardStream) return file.handle;
  return file.mode == TextMode::reading ? StandardInputHandle() : StandardOutputHandle();
}

// Writes all of the buffer; false when the host took no more.
bool WriteAll(TextFile& file, uint16_t& error) {
  uint16_t done = 0;
  error = dosOk;
  while (done < file.bufferFill) {
    uint16_t written = 0;
    error = WriteHandle(HandleOf(file), file.buffer + done, static_cast<uint16_t>(file.bufferFill - done),
                        written);
    if (error == dosOk && written == 0) error = dosDiskFull;
    if (error != dosOk) break;
    done = static_cast<uint16_t>(done + written);
  }
  file.bufferFill = 0;
  return error == dosOk;
}

// Writes out and closes every other file open for writing. A failure here
// is not reported: the first failure is the one the message names.
void KeepOtherFiles(const TextFile& failed) {
  for (TextFile*& slot : writtenFiles) {
    TextFile* file = slot;
    slot = nullptr;
    if (file == nullptr || file == &failed || file->mode != TextMode::writing) continue;
    uint16_t ignored = 0;
    WriteAll(*file, ignored);
    file->mode = TextMode::closed;
    CloseHandle(file->handle);
  }
}

const char* DescriptionOf(uint16_t error) {
  switch (error) {
    case dosFileNotFound: return "file not found";
    case dosAccessDenied: return "access denied";
    case dosInvalidHandle: return "invalid handle";
    case dosNotEnoughMemory: return "not enough memory";
    case dosWriteFault: return "write fault";
    case dosReadFault: return "read fault";
    case dosDiskFull: return "disk full";
    default: return "general failure";
  }
}

// An input or output failure on an open file ends the run at once, with a
// message that names the file and the error.
[[noreturn]] void IoFailure(TextFile& file, bool writing, uint16_t error) {
  LineText message;
  message.Append(writing ? "Write error on " : "Read error on ");
  if (file.standardStream) {
    message.Append(writing ? "standard output" : "standard input");
  } else {
    message.Append(file.name);
  }
  message.Append(": ");
  message.Append(DescriptionOf(error));
  message.Append(" (DOS error ");
  message.Append(DecimalText(error));
  message.Append(")");
  bool outputFailed = writing && file.standardStream;
  outputHeld = false;  // the message shows at once, after the lines held
  if (!ending) KeepOtherFiles(file);
  if (!ending && !outputFailed) {
    ending = true;
    WriteConsoleLineEnd();
    WriteConsole(message);
    WriteConsoleLineEnd();
  } else {
    // Standard output itself failed: standard error is the only place left
    // where the reason can still be seen.
    LineText line;
    line.Append(MessagePrefix());
    line.Append(": ");
    line.Append(message);
    line.Append("\n");
    WriteStandardError(line.Text(), line.Length());
  }
  ending = true;
  standardOutput.bufferFill = 0;
  EndProgram(haltDriverError);
}

void Flush(TextFile& file) {
  if (file.standardStream && StandardOutputClosed()) {
    if (file.bufferFill == 0) return;
    file.bufferFill = 0;
    IoFailure(file, true, dosInvalidHandle);
  }
  uint16_t error = dosOk;
  if (!WriteAll(file, error)) IoFailure(file, true, error);
}

TextFile& Target(TextFile& file) { return file.standardStream ? standardOutput : file; }

void StartFile(TextFile& file, int32_t handle, TextMode mode, bool standard, const DosName& name) {
  file.handle = handle;
  file.mode = mode;
  file.standardStream = standard;
  file.name = name;
  file.bufferPosition = 0;
  file.bufferFill = 0;
  file.physicalEnd = false;
  file.softEnd = false;
}

// The bytes that end a line or the file: CR, LF and Ctrl-Z.
struct LineEndTable {
  bool entries[256];
  constexpr LineEndTable() : entries() {
    entries[static_cast<uint8_t>('\r')] = true;
    entries[static_cast<uint8_t>('\n')] = true;
    entries[ctrlZ] = true;
  }
  constexpr bool operator[](uint8_t byte) const { return entries[byte]; }
};
constexpr LineEndTable endsLine;

// The bytes are looked at a machine word at a time: a word with no byte
// below Ctrl-Z (26) holds no line end, since CR, LF and Ctrl-Z all lie
// below it. The lowest byte the test marks is always one below 27 (a false
// mark can only stand above a true one), so on a little-endian machine the
// search goes on from the byte after it when that byte ends no line.
using ScanWord = uintptr_t;
constexpr ScanWord everyByte = static_cast<ScanWord>(-1) / 255;  // 0x0101...
constexpr ScanWord lowControl = everyByte * (ctrlZ + 1);

ScanWord LowControlMarks(ScanWord word) { return (word - lowControl) & ~word & (everyByte * 128); }

uint16_t FirstMarkedByte(ScanWord marks) {
  return static_cast<uint16_t>((sizeof(ScanWord) == 8 ? __builtin_ctzll(marks) : __builtin_ctzl(marks)) / 8);
}

// The position of the first line end in buffer[start, fill), or fill.
uint16_t LineEndFrom(const uint8_t* buffer, uint16_t start, uint16_t fill) {
  uint16_t end = start;
  while (fill - end >= static_cast<int>(sizeof(ScanWord))) {
    ScanWord word;
    __builtin_memcpy(&word, buffer + end, sizeof word);
    ScanWord marks = LowControlMarks(word);
    if (marks == 0) {
      end = static_cast<uint16_t>(end + sizeof word);
      continue;
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    end = static_cast<uint16_t>(end + FirstMarkedByte(marks));
    if (endsLine[buffer[end]]) return end;
    ++end;
#else
    uint16_t stop = static_cast<uint16_t>(end + sizeof word);
    while (end < stop && !endsLine[buffer[end]]) ++end;
    if (end < stop) return end;
#endif
  }
  while (end < fill && !endsLine[buffer[end]]) ++end;
  return end;
}

// The next byte of the file, or -1 at its physical end, from the next
// block of the file.
int RefillAndPeek(TextFile& file) {
  if (file.physicalEnd) return -1;
  uint16_t got = 0;
  uint16_t error = ReadHandle(HandleOf(file), file.buffer, textBufferSize, got);
  if (error != dosOk) IoFailure(file, false, error == dosInvalidHandle ? dosInvalidHandle : dosReadFault);
  file.bufferPosition = 0;
  file.bufferFill = got;
  if (got == 0) {
    file.physicalEnd = true;
    return -1;
  }
  return file.buffer[0];
}

inline int PeekByte(TextFile& file) {
  if (file.bufferPosition < file.bufferFill) return file.buffer[file.bufferPosition];
  return RefillAndPeek(file);
}

// Passes over the byte that ends the line at the buffer position: CR (with
// the LF after it), LF, or Ctrl-Z, which ends the file.
void PassLineEnd(TextFile& file) {
  uint8_t byte = file.buffer[file.bufferPosition];
  if (byte == ctrlZ) {
    file.softEnd = true;
    return;
  }
  ++file.bufferPosition;
  if (byte == '\r' && PeekByte(file) == '\n') ++file.bufferPosition;
}

}  // namespace

void ResetTextFiles() {
  ending = false;
  outputHeld = false;
  StartFile(standardOutput, 0, TextMode::writing, true, DosName());
  for (TextFile*& slot : writtenFiles) slot = nullptr;  // records of an earlier run are gone
}

void FlushStandardOutput() {
  if (!ending) Flush(standardOutput);
}

TextFile& StandardOutput() { return standardOutput; }

uint16_t OpenTextFile(TextFile& file, const DosName& name) {
  file.mode = TextMode::closed;
  if (name.IsEmpty()) {
    StartFile(file, 0, TextMode::reading, true, name);
    return dosOk;
  }
  int32_t handle = 0;
  uint16_t error = OpenReadHandle(name, handle);
  if (error != dosOk) return error;
  StartFile(file, handle, TextMode::reading, false, name);
  return dosOk;
}

uint16_t CreateTextFile(TextFile& file, const DosName& name) {
  file.mode = TextMode::closed;
  if (name.IsEmpty()) {
    StartFile(file, 0, TextMode::writing, true, name);
    return dosOk;
  }
  int32_t handle = 0;
  uint16_t error = CreateWriteHandle(name, handle);
  if (error != dosOk) return error;
  StartFile(file, handle, TextMode::writing, false, name);
  RememberWritten(&file);
  return dosOk;
}

bool AtEndOfFile(TextFile& file) {
  if (file.mode != TextMode::reading || file.softEnd) return true;
  int byte = PeekByte(file);
  if (byte == ctrlZ) file.softEnd = true;
  return byte < 0 || byte == ctrlZ;
}

void ReadLineBytes(TextFile& file, uint8_t* bytes, uint16_t capacity, uint16_t& length) {
  length = 0;
  if (file.mode != TextMode::reading || file.softEnd) return;
  for (;;) {
    int byte = PeekByte(file);
    if (byte < 0) return;
    // The bytes of the line in the buffer, up to its end or the buffer's,
    // in one pass; the bytes past the capacity are skipped.
    const uint8_t* buffer = file.buffer;
    uint16_t start = file.bufferPosition;
    uint16_t end = LineEndFrom(buffer, start, file.bufferFill);
    uint16_t room = static_cast<uint16_t>(capacity - length);
    uint16_t take = static_cast<uint16_t>(end - start) < room ? static_cast<uint16_t>(end - start) : room;
    // `bytes` is never the file's own buffer.
    __builtin_memcpy(bytes + length, buffer + start, take);
    length = static_cast<uint16_t>(length + take);
    file.bufferPosition = end;
    if (end == file.bufferFill) continue;  // the line goes on in the next block
    PassLineEnd(file);
    return;
  }
}

bool SkipLineWithout(TextFile& file, uint8_t byte) {
  if (file.mode != TextMode::reading || file.softEnd || PeekByte(file) < 0) return false;
  const uint8_t* buffer = file.buffer;
  uint16_t end = file.bufferPosition;
  uint16_t fill = file.bufferFill;
  while (end < fill && !endsLine[buffer[end]]) {
    if (buffer[end] == byte) return false;
    ++end;
  }
  if (end == fill) return false;  // it goes on in the next block: read it whole
  file.bufferPosition = end;
  PassLineEnd(file);
  return true;
}

void WriteBytes(TextFile& file, const uint8_t* bytes, uint16_t count) {
  TextFile& target = Target(file);
  if (file.mode != TextMode::writing) IoFailure(file, true, dosInvalidHandle);
  for (uint16_t i = 0; i < count; ++i) {
    if (target.bufferFill == textBufferSize) Flush(target);
    target.buffer[target.bufferFill++] = bytes[i];
  }
}

void WriteText(TextFile& file, const char* text) {
  uint16_t count = 0;
  while (text[count] != 0) ++count;
  WriteBytes(file, reinterpret_cast<const uint8_t*>(text), count);
}

BoundedString<11> DecimalText(int32_t number) {
  char digits[10];
  int count = 0;
  uint32_t rest = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  BoundedString<11> text;
  if (number < 0) text.AppendByte('-');
  while (count > 0) text.AppendByte(static_cast<uint8_t>(digits[--count]));
  return text;
}

void WriteNumber(TextFile& file, int32_t number) { WriteText(file, DecimalText(number)); }

void WriteLineEnd(TextFile& file) {
  WriteBytes(file, reinterpret_cast<const uint8_t*>("\r\n"), 2);
  // The console shows every line at once, before any child runs.
  if (file.standardStream && !outputHeld) Flush(standardOutput);
}

void HoldStandardOutput(bool hold) {
  outputHeld = hold;
  if (!hold) FlushStandardOutput();
}

uint32_t GetFileStamp(TextFile& file) {
  if (file.mode == TextMode::closed) return 0;
  return HandleStamp(HandleOf(file));
}

void CloseTextFile(TextFile& file) {
  if (file.mode == TextMode::closed) return;
  bool writing = file.mode == TextMode::writing;
  if (writing) Flush(Target(file));
  if (file.standardStream) {
    if (&file != &standardOutput) file.mode = TextMode::closed;  // standard output stays open
    return;
  }
  file.mode = TextMode::closed;
  ForgetWritten(&file);
  // A write can fail late, when the host writes the data out at the close.
  uint16_t error = CloseHandle(file.handle);
  if (error != dosOk && writing) IoFailure(file, true, error);
}

void WriteConsole(const char* text) { WriteText(standardOutput, text); }

void WriteHostLine(const char* text) {
  WriteText(standardOutput, text);
  WriteText(standardOutput, ErrorLineEnd());
}
void WriteConsoleLineEnd() { WriteLineEnd(standardOutput); }

}  // namespace zel
