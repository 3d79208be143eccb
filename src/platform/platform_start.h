// What the driver's entry asks of the platform before anything else: the
// DOS view set up from what the host gave the process (its arguments, its
// working directory, its environment).
#ifndef ZEL_PLATFORM_PLATFORM_START_H
#define ZEL_PLATFORM_PLATFORM_START_H

namespace zel {

// True when the DOS view is ready. False when it cannot be set up (a
// working directory that no drive holds, say): the reason has then been
// written (on standard error where the host has one for it, after the
// message prefix), and the driver ends as on its own errors.
// A host that gives no arguments here (DOS, Windows) reads them itself.
bool StartPlatform(int argc, char** argv);

}  // namespace zel

#endif
