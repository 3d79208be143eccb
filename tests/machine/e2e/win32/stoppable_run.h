// A run of a hostile program's test that goes on while the test acts on
// it (Windows): its standard input a pipe the test holds open (or a
// Windows file), on a console of the test's own, stopped by Ctrl-C there,
// the one stop a program can send.
#ifndef ZEL_TESTS_MACHINE_E2E_WIN32_STOPPABLE_RUN_H
#define ZEL_TESTS_MACHINE_E2E_WIN32_STOPPABLE_RUN_H

#include <stdexcept>
#include <string>

#include "e2e/win32/running_zel.h"
#include "machine/e2e/hostile_host.h"

namespace zel {
namespace e2e {

class StoppableRun : public RunningZel {
 public:
  StoppableRun(const ZelRun& run, const std::string& inputFile) : RunningZel(run, Setup(inputFile)) {}
  void Send(Stop stop) {
    if (stop != Stop::ctrlC) throw std::logic_error(WithoutStopFromOutside());
    CtrlC();
  }

 private:
  static ChildSetup Setup(const std::string& inputFile) {
    ChildSetup setup;
    setup.inputPipe = inputFile.empty();
    setup.inputFile = inputFile;
    setup.console = true;
    return setup;
  }
};

}  // namespace e2e
}  // namespace zel

#endif
