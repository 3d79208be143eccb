// A tool that misbehaves as the fault tests tell it, standing in for BC,
// MASM or LINK. Tail: NAME,... or NAME; (the name part of a source). It
// prints FAULTY_SAY (a line), then, in this order:
//   FAULTY_NONBLOCK=1         leaves its standard output (the driver's too)
//                             non-blocking
//   FAULTY_LISTING=hostfile   copies that file's bytes to NAME.LST
//   FAULTY_LISTING_MODE=octal gives NAME.LST those permissions
//   FAULTY_OBJECT=text        writes the text as NAME.OBJ (half an object)
//   FAULTY_REMOVE_SOURCE=EXT  removes its own source, NAME.EXT
//   FAULTY_TRAP=1             catches SIGINT, SIGQUIT, SIGTERM and SIGHUP,
//                             and then ends with status 0
//   FAULTY_READY=hostfile     creates that file (ending in "/": the file
//                             NAME in that directory), then, with
//                             FAULTY_WAIT=1, waits for a signal
//   FAULTY_SIGNAL=number      ends itself with that signal
// and ends with FAULTY_STATUS (2 when unset).
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "standin_support.h"

namespace {

volatile sig_atomic_t trapped = 0;
void Trapped(int) { trapped = 1; }

}  // namespace

int main(int argc, char** argv) {
  standin::Record("FAULTY", argc, argv);
  std::string tail = standin::Tail(argc, argv);
  std::string name = tail.substr(0, tail.find_first_of(",; "));
  if (const char* say = getenv("FAULTY_SAY")) standin::Say(say);
#ifndef _WIN32
  if (getenv("FAULTY_NONBLOCK") != nullptr) fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
#endif
  if (const char* listing = getenv("FAULTY_LISTING")) {
    std::string bytes;
    if (!standin::ReadFile(listing, bytes)) return 99;
    std::ofstream(name + ".LST", std::ios::binary | std::ios::trunc) << bytes;
    if (const char* mode = getenv("FAULTY_LISTING_MODE")) {
      chmod((name + ".LST").c_str(), static_cast<mode_t>(strtol(mode, nullptr, 8)));
    }
  }
  if (const char* object = getenv("FAULTY_OBJECT")) {
    if (!standin::WriteFile(name + ".OBJ", object)) return 97;
  }
  if (const char* extension = getenv("FAULTY_REMOVE_SOURCE")) {
    std::string source = standin::FindInDirectory("", name + "." + extension);
    if (source.empty() || unlink(source.c_str()) != 0) return 98;
  }
#ifndef _WIN32
  if (getenv("FAULTY_TRAP") != nullptr) {
    for (int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) signal(number, Trapped);
  }
  if (const char* ready = getenv("FAULTY_READY")) {
    fflush(stdout);
    // The signals are held until the wait, so that none is lost between
    // the ready file and the wait.
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&stops, number);
    sigprocmask(SIG_BLOCK, &stops, &before);
    std::string readyFile = ready;
    if (!readyFile.empty() && readyFile.back() == '/') readyFile += name;
    if (!standin::WriteFile(readyFile, "")) return 96;
    while (getenv("FAULTY_WAIT") != nullptr && !trapped) sigsuspend(&before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (trapped) return 0;
  }
#endif
  if (const char* signal = getenv("FAULTY_SIGNAL")) {
    fflush(stdout);
    raise(atoi(signal));
  }
  return standin::StatusFrom("FAULTY_STATUS", 2);
}
