// The driver's signal actions: a closed output pipe and a file past the
// host's size limit are write errors, not the end of the process, and a
// child that is stopped by the terminal or told to end is seen to its end,
// so that what it leaves half-written is removed as after any failed tool.
// The child itself starts with the actions the driver was started with.
#include <errno.h>
#include <signal.h>
#include <spawn.h>

#include "platform/posix/host.h"

namespace zel {
namespace host {

namespace {

// The signals whose action the driver has changed from the default.
sigset_t changed;
bool changedKnown = false;

void NoteChanged(int number) {
  if (!changedKnown) sigemptyset(&changed);
  changedKnown = true;
  sigaddset(&changed, number);
}

// The signals of the terminal and of the system that end a run: while a
// child runs, the driver waits for the child instead of ending first.
constexpr int watchedSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction actionsBefore[sizeof watchedSignals / sizeof watchedSignals[0]];
bool watching[sizeof watchedSignals / sizeof watchedSignals[0]];

volatile sig_atomic_t caughtSignal = 0;
// The children running (0: a free place): more than the driver ever runs
// at once, which is at most one a source.
constexpr size_t mostWatched = 64;
volatile sig_atomic_t watchedChildren[mostWatched];

// A terminal's interrupt and quit reach the children too (one process
// group), so only a termination and a hang-up are passed on.
bool PassedOn(int number) { return number == SIGTERM || number == SIGHUP; }

void OnStopSignal(int number) {
  int savedErrno = errno;
  caughtSignal = number;
  if (PassedOn(number)) {
    for (size_t i = 0; i < mostWatched; ++i) {
      if (watchedChildren[i] > 0) kill(static_cast<pid_t>(watchedChildren[i]), number);
    }
  }
  errno = savedErrno;
}

void ForgetWatchedChildren() {
  for (size_t i = 0; i < mostWatched; ++i) watchedChildren[i] = 0;
}

// Ignores a signal whose action is the default; children get the default
// back.
void Ignore(int number) {
  struct sigaction before;
  if (sigaction(number, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(number, &ignore, nullptr) == 0) NoteChanged(number);
}

}  // namespace

void IgnoreBrokenPipes() { Ignore(SIGPIPE); }

void IgnoreFileSizeLimit() { Ignore(SIGXFSZ); }

void WatchSignalsForChild() {
  caughtSignal = 0;
  ForgetWatchedChildren();
  struct sigaction watch = {};
  watch.sa_handler = OnStopSignal;
  sigemptyset(&watch.sa_mask);
  for (size_t i = 0; i < sizeof watchedSignals / sizeof watchedSignals[0]; ++i) {
    watching[i] = false;
    // A signal the driver was started to ignore (in the background, under
    // nohup) stays ignored, for the child as well.
    if (sigaction(watchedSignals[i], nullptr, &actionsBefore[i]) != 0 || actionsBefore[i].sa_handler == SIG_IGN) {
      continue;
    }
    watching[i] = sigaction(watchedSignals[i], &watch, nullptr) == 0;
    if (watching[i]) NoteChanged(watchedSignals[i]);
  }
}

void ChildStarted(pid_t child) {
  for (size_t i = 0; i < mostWatched; ++i) {
    if (watchedChildren[i] == 0) {
      watchedChildren[i] = child;
      break;
    }
  }
  // A signal caught before the child's number was known.
  int caught = caughtSignal;
  if (PassedOn(caught)) kill(child, caught);
}

void ChildEnded(pid_t child) {
  for (size_t i = 0; i < mostWatched; ++i) {
    if (watchedChildren[i] == child) watchedChildren[i] = 0;
  }
}

int SignalCaught() { return caughtSignal; }

void ForgetSignalWatchInChild() {
  for (size_t i = 0; i < sizeof watchedSignals / sizeof watchedSignals[0]; ++i) {
    if (watching[i]) sigaction(watchedSignals[i], &actionsBefore[i], nullptr);
    watching[i] = false;
  }
  ForgetWatchedChildren();
  caughtSignal = 0;
}

int EndSignalWatch() {
  for (size_t i = 0; i < sizeof watchedSignals / sizeof watchedSignals[0]; ++i) {
    if (watching[i]) sigaction(watchedSignals[i], &actionsBefore[i], nullptr);
    watching[i] = false;
  }
  ForgetWatchedChildren();
  int caught = caughtSignal;
  caughtSignal = 0;
  return caught;
}

const sigset_t& SignalsToDefaultInChild() {
  if (!changedKnown) sigemptyset(&changed);
  changedKnown = true;
  return changed;
}

void DefaultSignalsInChild(posix_spawnattr_t& attributes) {
  posix_spawnattr_setsigdefault(&attributes, &SignalsToDefaultInChild());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
}

}  // namespace host
}  // namespace zel
