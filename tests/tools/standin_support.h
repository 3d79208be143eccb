// Shared pieces of the stand-in tools (compiler, assembler, linker) that
// the tests and the example run in place of the real DOS tools. They are
// host programs that behave, as far as the driver can see, like the tools:
// they take the same command tails, leave the same files and end with the
// same kind of status.
#ifndef ZEL_TESTS_TOOLS_STANDIN_SUPPORT_H
#define ZEL_TESTS_TOOLS_STANDIN_SUPPORT_H

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace standin {

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The command tail: CMDLINE holds it exactly; without it, the arguments.
inline std::string Tail(int argc, char** argv) {
  const char* cmdline = getenv("CMDLINE");
  if (cmdline != nullptr) return cmdline;
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
  return tail;
}

// Appends what the tool was given to the file named by ZEL_RECORD.
inline void Record(const char* tool, int argc, char** argv) {
  const char* record = getenv("ZEL_RECORD");
  if (record == nullptr) return;
  FILE* out = fopen(record, "a");
  if (out == nullptr) return;
  char cwd[4096];
  const char* cmdline = getenv("CMDLINE");
  fprintf(out, "%s cwd=%s\n", tool, getcwd(cwd, sizeof cwd) ? cwd : "?");
  fprintf(out, "%s cmdline=[%s]\n", tool, cmdline ? cmdline : "(unset)");
  for (int i = 1; i < argc; ++i) fprintf(out, "%s arg%d=[%s]\n", tool, i, argv[i]);
  fclose(out);
}

// A host file in a directory, looked up without regard to case.
inline std::string FindInDirectory(const std::string& dir, const std::string& name) {
  std::string exact = (dir.empty() ? "." : dir) + "/" + name;
  if (access(exact.c_str(), F_OK) == 0) return exact;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::string();
  std::string found;
  while (struct dirent* e = readdir(d)) {
    std::string candidate = e->d_name;
    if (Upper(candidate) == Upper(name) && (found.empty() || candidate < found)) found = candidate;
  }
  closedir(d);
  return found.empty() ? std::string() : (dir.empty() ? "." : dir) + "/" + found;
}

// A DOS path as the host has it. On Windows it is one already: the drives
// are Windows' own. On a POSIX host, the drive goes through ZEL_DRIVES, or
// C: is the directory the tool runs in and Z: the root, as the driver maps
// them when it is started in that directory.
inline std::string HostPath(const std::string& dos) {
#ifdef _WIN32
  return dos;
#endif
  std::string root;
  std::string rest = dos;
  if (dos.size() >= 2 && dos[1] == ':') {
    char drive = static_cast<char>(toupper(static_cast<unsigned char>(dos[0])));
    rest = dos.substr(2);
    const char* map = getenv("ZEL_DRIVES");
    if (map != nullptr && map[0] != 0) {
      std::stringstream entries(map);
      std::string entry;
      while (std::getline(entries, entry, ';')) {
        if (entry.size() > 2 && toupper(static_cast<unsigned char>(entry[0])) == drive) root = entry.substr(2);
      }
    } else if (drive == 'Z') {
      root = "";
    } else {
      char cwd[4096];
      root = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
  }
  std::string path = root;
  std::stringstream parts(rest);
  std::string part;
  while (std::getline(parts, part, '\\')) {
    if (part.empty()) continue;
    std::string found = FindInDirectory(path, part);
    path = found.empty() ? path + "/" + part : found;
  }
  return path.empty() ? "/" : path;
}

#ifndef O_BINARY
#define O_BINARY 0
#endif

// Writes a whole file with the host's own calls, so that every write and
// the close are seen to succeed (a full disk fails one of them); false when
// one failed. Through open, write and close, the tests' fault library can
// make them fail.
inline bool WriteFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    int n = static_cast<int>(write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done)));
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && ok;
}

// Reads a plain file whole; anything else (a FIFO, a link to /dev/zero)
// could be read for ever, and is refused.
inline bool ReadFile(const std::string& path, std::string& bytes) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return true;
}

// The lines of a text, without their CR LF or LF.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Console output in DOS form.
inline void Say(const std::string& line) {
  std::string out = line + "\r\n";
  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
}

// The host path of the running program's own file.
inline std::string OwnFile() {
#ifdef _WIN32
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
#else
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  return length > 0 && static_cast<size_t>(length) < sizeof path ? std::string(path, length) : std::string();
#endif
}

// A program the stand-in linker writes is a copy of a stand-in's own file
// with records appended and, at the very end, a trailer: "ZELRUN" and the
// records' length in ten digits. Host loaders ignore what follows the
// image, so the copy still starts on every host.
constexpr size_t trailerSize = 16;

inline std::string Trailer(size_t recordsLength) {
  char trailer[trailerSize + 1];
  snprintf(trailer, sizeof trailer, "ZELRUN%010u", static_cast<unsigned>(recordsLength));
  return trailer;
}

// The records of the running program's own file; false when it has none.
inline bool ReadOwnRecords(std::string& records) {
  std::string bytes;
  if (!ReadFile(OwnFile(), bytes) || bytes.size() < trailerSize) return false;
  std::string trailer = bytes.substr(bytes.size() - trailerSize);
  if (trailer.compare(0, 6, "ZELRUN") != 0) return false;
  size_t length = strtoul(trailer.c_str() + 6, nullptr, 10);
  if (length > bytes.size() - trailerSize) return false;
  records = bytes.substr(bytes.size() - trailerSize - length, length);
  return true;
}

// Writes a program that holds `records`: this program's own image (without
// any records it carries itself) with the records and their trailer.
inline bool WriteProgram(const std::string& path, const std::string& records) {
  std::string image;
  if (!ReadFile(OwnFile(), image)) return false;
  std::string own;
  if (ReadOwnRecords(own)) image.resize(image.size() - trailerSize - own.size());
  if (!WriteFile(path, image + records + Trailer(records.size()))) return false;
  chmod(path.c_str(), 0755);
  return true;
}

// The bytes of an object module (basic_object.h, assembler_object.h): its
// length is asked first, then it is written.
template <typename Module>
std::string ObjectBytes(Module& module, const std::string& name) {
  std::string bytes(module.Write(name.c_str(), nullptr, 0), '\0');
  module.Write(name.c_str(), reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// A line as the freestanding parts take it: its bytes, at most 64 KB.
inline const uint8_t* LineBytes(const std::string& line) { return reinterpret_cast<const uint8_t*>(line.data()); }
inline uint16_t LineLength(const std::string& line) {
  return static_cast<uint16_t>(line.size() < 0xFFFF ? line.size() : 0xFFFF);
}

// Takes its time when the source's name part is one of the blank-separated
// names of STANDIN_SLOW: STANDIN_SLOW_MS milliseconds (200 by default), so
// that tests can have tools of later sources end before earlier ones.
inline void SlowDownIfAsked(const std::string& namePart) {
  const char* names = getenv("STANDIN_SLOW");
  if (names == nullptr) return;
  std::stringstream list(names);
  std::string name;
  bool listed = false;
  while (list >> name) listed = listed || Upper(name) == Upper(namePart);
  if (!listed) return;
  const char* ms = getenv("STANDIN_SLOW_MS");
  int milliseconds = ms != nullptr ? atoi(ms) : 200;
#ifdef _WIN32
  Sleep(static_cast<DWORD>(milliseconds));
#else
  usleep(static_cast<useconds_t>(milliseconds) * 1000);
#endif
}

inline int StatusFrom(const char* variable, int fallback) {
  const char* value = getenv(variable);
  return value != nullptr && value[0] != 0 ? atoi(value) : fallback;
}

}  // namespace standin

#endif
