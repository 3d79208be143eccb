// Telling a DOS program from a host program by its first bytes.
#include "platform/dos_services.h"
#include "platform/file_handles.h"
#include "platform/machine/dos_programs.h"

namespace zel {

namespace {

constexpr uint16_t probeBytes = 512;

bool EndsWithCom(const DosName& path) {
  uint16_t n = path.Length();
  if (n < 4 || path.At(static_cast<uint16_t>(n - 3)) != '.') return false;
  auto upper = [&path](uint16_t at) {
    uint8_t byte = path.At(at);
    return static_cast<uint8_t>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
  };
  return upper(static_cast<uint16_t>(n - 2)) == 'C' && upper(static_cast<uint16_t>(n - 1)) == 'O' && upper(n) == 'M';
}

// Reads up to `count` bytes from the start of the file.
uint32_t ReadStart(int32_t handle, uint8_t* bytes, uint32_t count) {
  uint32_t got = 0;
  while (got < count) {
    uint16_t part = 0;
    uint32_t want = count - got > 0x8000 ? 0x8000 : count - got;
    if (ReadHandle(handle, bytes + got, static_cast<uint16_t>(want), part) != dosOk || part == 0) break;
    got += part;
  }
  return got;
}

// A Windows program is an MZ file whose new header, at the offset the word
// at 3Ch gives (the relocation table pointing past 40h), says "PE".
bool HasWindowsHeader(const DosName& path, const uint8_t* start, uint32_t got) {
  if (got < 0x40 || (start[0x18] | start[0x19] << 8) < 0x40) return false;
  uint32_t offset = static_cast<uint32_t>(start[0x3C]) | start[0x3D] << 8 | start[0x3E] << 16 |
                    static_cast<uint32_t>(start[0x3F]) << 24;
  if (offset > 0x10000) return false;
  int32_t handle = 0;
  if (OpenReadHandle(path, handle) != dosOk) return false;
  static uint8_t header[0x10000 + 4];
  uint32_t read = ReadStart(handle, header, offset + 4);
  CloseHandle(handle);
  return read == offset + 4 && header[offset] == 'P' && header[offset + 1] == 'E' && header[offset + 2] == 0 &&
         header[offset + 3] == 0;
}

// What the first bytes of a file say it is.
enum class Kind { dos, windows, host, other };

Kind KindOf(const DosName& path, bool& readable) {
  int32_t handle = 0;
  readable = OpenReadHandle(path, handle) == dosOk;
  if (!readable) return Kind::other;
  uint8_t start[probeBytes];
  uint32_t got = ReadStart(handle, start, probeBytes);
  CloseHandle(handle);
  if (got >= 2 && ((start[0] == 'M' && start[1] == 'Z') || (start[0] == 'Z' && start[1] == 'M'))) {
    return HasWindowsHeader(path, start, got) ? Kind::windows : Kind::dos;
  }
  bool elf = got >= 4 && start[0] == 0x7F && start[1] == 'E' && start[2] == 'L' && start[3] == 'F';
  bool script = got >= 2 && start[0] == '#' && start[1] == '!';
  return elf || script ? Kind::host : Kind::other;
}

}  // namespace

bool IsDosProgram(const DosName& path) {
  bool readable = false;
  Kind kind = KindOf(path, readable);
  return kind == Kind::dos || (kind == Kind::other && readable && EndsWithCom(path));
}

bool IsWindowsProgram(const DosName& path) {
  bool readable = false;
  return KindOf(path, readable) == Kind::windows;
}

bool IsHostProgram(const DosName& path) {
  bool readable = false;
  Kind kind = KindOf(path, readable);
  return kind == Kind::host || kind == Kind::windows;
}

}  // namespace zel
