// The object module the stand-in assembler writes: for each line of the
// source that starts a procedure (NAME PROC ...), a public far routine of
// that name in upper case that returns at once, in the segment ASM_TEXT
// (class CODE). Nothing else of the source is assembled; a source without
// procedures gives a module that defines nothing.
#ifndef ZEL_TESTS_TOOLS_ASSEMBLER_OBJECT_H
#define ZEL_TESTS_TOOLS_ASSEMBLER_OBJECT_H

#include <stdint.h>

namespace objects {

class AssemblerModule {
 public:
  // `names` keeps the routines' names, each after its length byte.
  AssemblerModule(uint8_t* names, uint16_t capacity) : names_(names), capacity_(capacity) {}

  // Takes a line of the source; false when it starts a procedure for which
  // there is no room.
  bool AddLine(const uint8_t* line, uint16_t length);

  // Writes the module of the source `name` into `out`: its length, or 0
  // when `capacity` is too small. Without `out`, the length it needs.
  uint32_t Write(const char* name, uint8_t* out, uint32_t capacity) const;

 private:
  uint8_t* names_;
  uint16_t capacity_;
  uint16_t used_ = 0;
  uint16_t count_ = 0;
};

}  // namespace objects

#endif
