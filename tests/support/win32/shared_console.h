// A console of the test's own under Windows, shared with the programs the
// test starts, so that the test can send Ctrl-C to them as a user at the
// console would; the test itself lets Ctrl-C pass. Its standard handles
// stay where they were.
#ifndef ZEL_TESTS_SUPPORT_WIN32_SHARED_CONSOLE_H
#define ZEL_TESTS_SUPPORT_WIN32_SHARED_CONSOLE_H

#include <windows.h>

#include <vector>

namespace zel {
namespace testing {

class SharedConsole {
 public:
  SharedConsole();
  ~SharedConsole();
  SharedConsole(const SharedConsole&) = delete;
  SharedConsole& operator=(const SharedConsole&) = delete;

  bool Made() const { return made_; }
  // Ctrl-C to every program on the console.
  void CtrlC() const;

 private:
  std::vector<HANDLE> kept_;
  bool made_ = false;
};

}  // namespace testing
}  // namespace zel

#endif
