// A tool that misbehaves as the fault tests tell it, standing in for BC,
// MASM or LINK. Tail: NAME,... or NAME; (the name part of a source). It
// prints FAULTY_SAY (a line), then, in this order:
//   FAULTY_NONBLOCK=1         leaves its standard output (the driver's too)
//                             non-blocking
//   FAULTY_LISTING=hostfile   copies that file's bytes to NAME.LST
//   FAULTY_LISTING_MODE=octal gives NAME.LST those permissions
//   FAULTY_REMOVE_SOURCE=EXT  removes its own source, NAME.EXT
//   FAULTY_SIGNAL=number      ends itself with that signal
// and ends with FAULTY_STATUS (2 when unset).
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "standin_support.h"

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
  if (const char* extension = getenv("FAULTY_REMOVE_SOURCE")) {
    std::string source = standin::FindInDirectory("", name + "." + extension);
    if (source.empty() || unlink(source.c_str()) != 0) return 98;
  }
  if (const char* signal = getenv("FAULTY_SIGNAL")) {
    fflush(stdout);
    raise(atoi(signal));
  }
  return standin::StatusFrom("FAULTY_STATUS", 2);
}
