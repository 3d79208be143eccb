// A run of a hostile program's test that goes on while the test acts on
// it (POSIX): its standard input a pipe the test holds open (or a host
// file), stopped by a signal as a terminal or the system sends it.
#ifndef ZEL_TESTS_MACHINE_E2E_POSIX_STOPPABLE_RUN_H
#define ZEL_TESTS_MACHINE_E2E_POSIX_STOPPABLE_RUN_H

#include <signal.h>

#include <string>

#include "e2e/posix/running_zel.h"
#include "machine/e2e/hostile_host.h"

namespace zel {
namespace e2e {

class StoppableRun : public RunningZel {
 public:
  StoppableRun(const ZelRun& run, const std::string& inputFile) : RunningZel(run, {}, Setup(inputFile)) {}
  void Send(Stop stop) { kill(Pid(), stop == Stop::ctrlC ? SIGINT : stop == Stop::end ? SIGTERM : SIGHUP); }

 private:
  static ChildSetup Setup(const std::string& inputFile) {
    ChildSetup setup;
    setup.inputPipe = inputFile.empty();
    setup.inputFile = inputFile;
    return setup;
  }
};

}  // namespace e2e
}  // namespace zel

#endif
