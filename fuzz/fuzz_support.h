// What every fuzz target shares: a scratch directory mounted as drive C:
// with the DOS view started in it once, the console captured in a file, a
// fresh DriverState per run, and checks that stop the run with a finding.
#ifndef ZEL_FUZZ_FUZZ_SUPPORT_H
#define ZEL_FUZZ_FUZZ_SUPPORT_H

#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "common/bounded_string.h"

namespace zel {
namespace fuzz {

// Makes the scratch directory (an 8.3 name below /tmp), its subdirectories
// SUB (on PATH), INC (on INCLUDE) and LIBS (on LIB), maps it as C: and
// starts the DOS view in C:\. Standard output goes to a capture file.
// Only the first call does anything.
void StartOnce();

const std::string& ScratchRoot();

// Removes every file of the scratch directory and its subdirectories.
void ClearScratch();

// Writes a file below the scratch root ("SUB/A.BAS").
void WriteScratchFile(const std::string& relative, const std::string& bytes);
std::string ReadScratchFile(const std::string& relative);

// Empties the console capture; CapturedOutput gives what was written since.
void ResetCapture();
std::string CapturedOutput();

// A fresh DriverState as the program's start leaves it, started in C:\.
void ResetDriverState();
// The DOS view back in C:\, as the start left it.
void ReturnToRoot();

// The open file descriptors, to find the ones a run left open.
std::set<int> OpenDescriptors();
// Closes what is open now and was not before; gives how many there were.
int CloseNewDescriptors(const std::set<int>& before);

// Reports a broken invariant with the input's context and aborts, which
// libFuzzer records as a finding.
[[noreturn]] void Finding(const char* what, const std::string& detail);

inline void Check(bool condition, const char* what, const std::string& detail = "") {
  if (!condition) Finding(what, detail);
}

template <uint16_t N>
std::string TextOf(const BoundedString<N>& text) {
  return std::string(text.Text(), text.Length());
}
template <uint16_t N>
BoundedString<N> BoundedOf(const std::string& text) {
  BoundedString<N> out;
  out.AppendBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return out;
}

// Printable form of a text for messages.
std::string Shown(const std::string& text);

// Splits the input at the byte 0x1E into at most `parts` sections.
std::vector<std::string> Sections(const uint8_t* data, size_t size, size_t parts);

// For each byte of a text: true when it is the second byte of a double-byte
// character, walking from the first byte.
std::vector<bool> SecondBytes(const std::string& text);

// The lines that a text file of these bytes gives when read line by line
// into a target of `capacity` bytes, as long as it is not at its end.
std::vector<std::string> ExpectedLines(const std::string& bytes, size_t capacity);

// A full DOS path: a drive letter, ":" and a backslash.
bool IsFullDosPath(const std::string& path);

}  // namespace fuzz
}  // namespace zel

#endif
