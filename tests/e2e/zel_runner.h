// Running the real zel binary from end-to-end tests: a temporary directory
// with an 8.3 name to run it in, and a runner that starts zel (or a copy of
// it) there with chosen arguments and environment, and gives back every
// byte it wrote and how it ended.
#ifndef ZEL_TESTS_E2E_ZEL_RUNNER_H
#define ZEL_TESTS_E2E_ZEL_RUNNER_H

#include <string>
#include <utility>
#include <vector>

namespace zel {
namespace e2e {

// A directory /tmp/ZEXXXXXX, removed with everything in it at the end.
class TempDosDirectory {
 public:
  TempDosDirectory();
  ~TempDosDirectory();
  TempDosDirectory(const TempDosDirectory&) = delete;
  TempDosDirectory& operator=(const TempDosDirectory&) = delete;

  const std::string& Root() const { return root_; }
  // The host path of a file or directory below the root ("" is the root).
  std::string Host(const std::string& relative) const;

  void MakeDirectory(const std::string& relative) const;  // with its parents
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  // The bytes of a file below the root, or "<missing>".
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Sets the modification time of a file to a host time (seconds since
  // 1970); false when it cannot be set.
  bool SetModificationTime(const std::string& relative, long long hostSeconds) const;
  // Copies a file of the host (the zel binary, a stand-in tool) to a place
  // below the root, keeping it executable; gives its host path.
  std::string CopyIn(const std::string& hostFile, const std::string& relative) const;

 private:
  std::string root_;
};

struct ZelRun {
  std::string program;                 // host path; the built zel when empty
  std::string directory;               // host working directory
  std::vector<std::string> arguments;  // each one argv item
  // Variables set (or replaced) for the child; the rest is inherited, except
  // ZEL_DRIVES, which is left out unless set here, so that the DOS view
  // mounts the working directory as C: and the host root as Z:.
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> unset;  // inherited variables to leave out
};

struct ZelResult {
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error
  int exitStatus;      // the exit status, or -1 when a signal ended it
  int signal;          // the signal that ended it, or 0
};

ZelResult RunZel(const ZelRun& run);

// A host directory as a child of the last run sees its working directory
// there: the host path itself on a POSIX host; on Windows, the path on the
// drives that run was given ("C:\\WORK" for the directory mounted as C:
// with its WORK).
std::string ToolDirectory(const std::string& hostDirectory);

// Lines as zel and dosrun end their own on the host (help, messages,
// hints): each LF the host's line end (CR LF on Windows, as on DOS).
std::string HostLines(const std::string& lines);

// The five lines of the usage text, as zel prints them.
extern const char usageText[];

}  // namespace e2e
}  // namespace zel

#endif
