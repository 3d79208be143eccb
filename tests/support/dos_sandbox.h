// A temporary host directory that a test works in, mounted as the DOS view
// sees it (by default as drive C:), with helpers to make files in it.
#ifndef ZEL_TESTS_SUPPORT_DOS_SANDBOX_H
#define ZEL_TESTS_SUPPORT_DOS_SANDBOX_H

#include <string>
#include <vector>

namespace zel {
namespace testing {

class DosSandbox {
 public:
  // Makes the directory and enters it; the DOS view is not started yet.
  DosSandbox();
  ~DosSandbox();

  const std::string& Root() const { return root_; }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void MakeDirectory(const std::string& relative) const;
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Sets the modification time, seconds from now (negative: in the past).
  void SetAge(const std::string& relative, long secondsFromNow) const;
  // Sets the modification time to a given host time.
  void SetModificationTime(const std::string& relative, long hostSeconds) const;
  void SetDosAttributes(const std::string& relative, const std::string& value) const;
  void MakeReadOnly(const std::string& relative) const;
  // Copies a stand-in tool from the build into the sandbox under a name.
  void InstallTool(const std::string& tool, const std::string& relative) const;

  // Starts the DOS view in `relative` (the sandbox root by default), with
  // ZEL_DRIVES set to `drives` (unset when empty).
  void StartDos(const std::string& drives = "", const std::string& relative = "") const;

 private:
  std::string root_;
  std::string previousDirectory_;
};

// Sets or unsets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const std::string& name, const char* value);
  ~ScopedEnvironment();

 private:
  std::string name_;
  bool hadValue_;
  std::string oldValue_;
};

}  // namespace testing
}  // namespace zel

#endif
