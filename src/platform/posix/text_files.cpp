// Text files over host file descriptors, with the DOS reading rules, and
// standard output that shows each line at once.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/dos_services.h"
#include "platform/posix/host.h"
#include "platform/text_file.h"

namespace zel {

namespace {

constexpr uint8_t ctrlZ = 0x1A;

TextFile standardOutput = [] {
  TextFile file{};
  file.handle = 1;
  file.mode = TextMode::writing;
  file.standardStream = true;
  return file;
}();
bool ending = false;  // an input/output failure is being reported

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

// Writes out and closes every other file open for writing. A failure here
// is not reported: the first failure is the one the message names.
void KeepOtherFiles(const TextFile& failed) {
  for (TextFile*& slot : writtenFiles) {
    TextFile* file = slot;
    slot = nullptr;
    if (file == nullptr || file == &failed || file->mode != TextMode::writing) continue;
    uint16_t done = 0;
    while (done < file->bufferFill) {
      ssize_t n = write(file->handle, file->buffer + done, file->bufferFill - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done = static_cast<uint16_t>(done + n);
    }
    file->bufferFill = 0;
    file->mode = TextMode::closed;
    close(file->handle);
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
  std::string name = file.standardStream ? (writing ? "standard output" : "standard input")
                                         : std::string(file.name.Text(), file.name.Length());
  std::string message = std::string(writing ? "Write error on " : "Read error on ") + name +
                        ": " + DescriptionOf(error) + " (DOS error " + std::to_string(error) + ")";
  bool outputFailed = writing && file.standardStream;
  if (!ending) KeepOtherFiles(file);
  if (!ending && !outputFailed) {
    ending = true;
    WriteConsoleLineEnd();
    WriteConsole(message.c_str());
    WriteConsoleLineEnd();
  } else {
    // Standard output itself failed: standard error is the only place left
    // where the reason can still be seen.
    message = "zel: " + message + "\n";
    ssize_t ignored = write(2, message.data(), message.size());
    (void)ignored;
  }
  ending = true;
  standardOutput.bufferFill = 0;
  EndProgram(10000);
}

uint16_t WriteError(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return dosDiskFull;
  if (error == EBADF) return dosInvalidHandle;
  return dosWriteFault;
}

void Flush(TextFile& file) {
  uint16_t done = 0;
  if (file.standardStream && host::StandardOutputWasClosed()) {
    if (file.bufferFill == 0) return;
    file.bufferFill = 0;
    IoFailure(file, true, dosInvalidHandle);
  }
  while (done < file.bufferFill) {
    ssize_t n = write(file.handle, file.buffer + done, file.bufferFill - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : ENOSPC;
      file.bufferFill = 0;
      IoFailure(file, true, WriteError(error));
    }
    done = static_cast<uint16_t>(done + n);
  }
  file.bufferFill = 0;
}

TextFile& Target(TextFile& file) { return file.standardStream ? standardOutput : file; }

void StartFile(TextFile& file, int handle, TextMode mode, bool standard, const DosName& name) {
  file.handle = handle;
  file.mode = mode;
  file.standardStream = standard;
  file.name = name;
  file.bufferPosition = 0;
  file.bufferFill = 0;
  file.physicalEnd = false;
  file.softEnd = false;
}

// The next byte of the file, or -1 at its physical end.
int PeekByte(TextFile& file) {
  if (file.bufferPosition < file.bufferFill) return file.buffer[file.bufferPosition];
  if (file.physicalEnd) return -1;
  for (;;) {
    ssize_t n = read(file.handle, file.buffer, textBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) IoFailure(file, false, errno == EBADF ? dosInvalidHandle : dosReadFault);
    file.bufferPosition = 0;
    file.bufferFill = static_cast<uint16_t>(n);
    if (n == 0) {
      file.physicalEnd = true;
      return -1;
    }
    return file.buffer[0];
  }
}

}  // namespace

namespace host {
void ResetTextFiles() {
  ending = false;
  standardOutput.bufferFill = 0;
  for (TextFile*& slot : writtenFiles) slot = nullptr;  // records of an earlier run are gone
}

void FlushStandardOutput() {
  if (!ending) Flush(standardOutput);
}
}  // namespace host

TextFile& StandardOutput() { return standardOutput; }

uint16_t OpenTextFile(TextFile& file, const DosName& name) {
  file.mode = TextMode::closed;
  if (name.IsEmpty()) {
    StartFile(file, 0, TextMode::reading, true, name);
    return dosOk;
  }
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  struct stat info;
  if (!where.exists || host::HasWildcards(where.lastName) || stat(where.hostPath.c_str(), &info) != 0) {
    return dosFileNotFound;
  }
  // Only regular files and devices can be read; an owner without read
  // permission is refused also where the host would let root read.
  if (S_ISDIR(info.st_mode) || (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) ||
      (info.st_mode & S_IRUSR) == 0) {
    return dosAccessDenied;
  }
  int handle = open(where.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return host::DosErrorOf(errno);
  StartFile(file, handle, TextMode::reading, false, name);
  return dosOk;
}

uint16_t CreateTextFile(TextFile& file, const DosName& name) {
  file.mode = TextMode::closed;
  if (name.IsEmpty()) {
    StartFile(file, 1, TextMode::writing, true, name);
    return dosOk;
  }
  host::Resolved where = host::Resolve(std::string(name.Text(), name.Length()));
  if (where.error != dosOk) return where.error;
  if (where.lastName.empty() || host::HasWildcards(where.lastName)) return dosAccessDenied;
  std::string target = where.hostPath;
  if (where.exists) {
    uint8_t attributes = 0;
    if (!host::Attributes(target, attributes)) return dosAccessDenied;
    if ((attributes & (attrDirectory | attrReadOnly)) != 0) return dosAccessDenied;
  } else {
    if (host::DirectoryRefusesChanges(where.hostDir)) return dosAccessDenied;
    // DOS keeps names in upper case.
    target = where.hostDir + "/" + host::UpperDos(where.lastName);
  }
  int handle = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) return host::DosErrorOf(errno);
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
    if (byte == ctrlZ) {
      file.softEnd = true;
      return;
    }
    ++file.bufferPosition;
    if (byte == '\r') {
      if (PeekByte(file) == '\n') ++file.bufferPosition;
      return;
    }
    if (byte == '\n') return;
    if (length < capacity) bytes[length++] = static_cast<uint8_t>(byte);
  }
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

void WriteNumber(TextFile& file, int32_t number) {
  char digits[12];
  int n = snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  WriteBytes(file, reinterpret_cast<const uint8_t*>(digits), static_cast<uint16_t>(n));
}

void WriteLineEnd(TextFile& file) {
  WriteBytes(file, reinterpret_cast<const uint8_t*>("\r\n"), 2);
  // The console shows every line at once, before any child runs.
  if (file.standardStream) Flush(standardOutput);
}

uint32_t GetFileStamp(TextFile& file) {
  struct stat info;
  if (file.mode == TextMode::closed || fstat(file.handle, &info) != 0) return 0;
  struct tm local;
  time_t seconds = info.st_mtime;
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  int year = local.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;  // outside what DOS can stamp
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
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
  if (close(file.handle) != 0 && errno != EINTR && writing) IoFailure(file, true, WriteError(errno));
}

void WriteConsole(const char* text) { WriteText(standardOutput, text); }
void WriteConsoleLineEnd() { WriteLineEnd(standardOutput); }

}  // namespace zel
