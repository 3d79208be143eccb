// Finding a program: COM, EXE and BAT where the name points, then for a
// plain name in each directory of PATH.
#ifndef ZEL_LAUNCH_PROGRAM_SEARCH_H
#define ZEL_LAUNCH_PROGRAM_SEARCH_H

#include <stdint.h>

#include "common/bounded_string.h"

namespace zel {

constexpr uint8_t kindCom = 0;
constexpr uint8_t kindExe = 1;
constexpr uint8_t kindBat = 2;
constexpr uint8_t kindNotFound = 3;

// What the last probe found: one of the kinds above.
extern uint8_t foundKind;

// The first of name.COM, name.EXE, name.BAT that exists (the name's own
// extension replaced), or empty; sets foundKind.
NameText ProbeExtensions(const NameText& name);

// The program file to run, or empty; sets foundKind.
NameText FindProgram(const NameText& name);

}  // namespace zel

#endif
