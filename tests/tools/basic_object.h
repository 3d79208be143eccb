// The object module the stand-in BASIC compiler writes: real 8086 code
// that a DOS linker of the era links with assembler routines into a
// program, and, in comment records that linkers pass over, the same
// statements as text for the host's stand-in linker.
//
// The module's statements run from its start address in the order of the
// source; a program's modules share their segments, so one module's code
// goes on into the next one's in the order they were linked, until an END
// or the exit behind the last module. A SUB is a far routine of its own,
// public under its name in upper case; CALL NAME is a far call to it, in
// the module or, as an external, in another object. PRINT writes through
// DOS (INT 21h, function 40h, to standard output).
//
// Segments: BAS_CODE, BAS_END and BAS_SUBS (class CODE), BAS_DATA (class
// DATA, in the group DGROUP, which DS holds), STACK.
#ifndef ZEL_TESTS_TOOLS_BASIC_OBJECT_H
#define ZEL_TESTS_TOOLS_BASIC_OBJECT_H

#include <stdint.h>

#include "basic_statements.h"

namespace objects {

// The comment class of the records that carry the statements as text.
constexpr uint8_t statementComment = 0xDF;

struct ModuleStatement {
  StatementKind kind;
  uint8_t status;   // END's
  bool inSub;       // in a SUB's body, not at module level
  bool local;       // CALL: of a SUB of this module
  uint16_t offset;  // PRINT: its bytes in the data; CALL, SUB: the name's
  uint16_t length;
  // Worked out when the module is written: a SUB's offset among the
  // routines; CALL's, or the external's number (from 1).
  uint16_t target;
};

// The space a module is kept in, the caller's (a DOS tool has no heap).
struct ModuleSpace {
  ModuleStatement* statements;
  uint16_t statementCapacity;
  uint8_t* data;  // the data segment: each text printed, with CR LF
  uint16_t dataCapacity;
  uint8_t* names;  // the names of CALL and SUB, upper case
  uint16_t nameCapacity;
};

enum class AddResult { added, full, duplicate };

// The compiler's message for a statement it could not take, or null.
const char* AddError(AddResult result);

class BasicModule {
 public:
  explicit BasicModule(const ModuleSpace& space) : space_(space) {}

  // Takes a statement of the source: `full` when the module has no room
  // for it (or its code would pass a segment's 64 KB), `duplicate` for a
  // second SUB of the same name. Other statements are left out.
  AddResult Add(const Statement& statement);

  // Writes the module of the source `name` into `out`: its length, or 0
  // when `capacity` is too small. Without `out`, the length it needs.
  uint32_t Write(const char* name, uint8_t* out, uint32_t capacity);

 private:
  void Append(StatementKind kind, uint8_t status, uint16_t offset, uint16_t length);
  bool HasRoom(StatementKind kind) const;
  // Keeps the bytes of a statement: PRINT's text with CR LF in the data, the
  // name of CALL and SUB; where they are in `offset` and `length`.
  AddResult Keep(const Statement& statement, uint16_t& offset, uint16_t& length);
  bool SameName(const ModuleStatement& statement, const ModuleStatement& other) const;
  // The SUB of this name in the module, or -1.
  int32_t SubNamed(const ModuleStatement& call) const;
  // Sets the targets of the SUBs and CALLs.
  void ResolveCalls();
  void WriteComments(class RecordWriter& writer) const;
  void WriteDefinitions(class RecordWriter& writer) const;
  void WriteCode(class RecordWriter& writer, bool subs) const;

  ModuleSpace space_;
  uint16_t statementCount_ = 0;
  uint16_t dataUsed_ = 0;
  uint16_t namesUsed_ = 0;
  uint32_t codeLength_ = 0;
  uint32_t subsLength_ = 0;
  bool inSub_ = false;
};

}  // namespace objects

#endif
