// What the start-up keeps before anything else can overwrite it.
#ifndef ZEL_PLATFORM_DOS_PROGRAM_START_H
#define ZEL_PLATFORM_DOS_PROGRAM_START_H

namespace zel {
namespace dos {

// Copies the command tail out of the program segment prefix (whose second
// half DOS also uses as the default transfer area) and the program's own
// path out of the environment.
void KeepCommandLine();

}  // namespace dos
}  // namespace zel

#endif
