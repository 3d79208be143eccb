// The statements the stand-in BASIC compiler turns into code, read from one
// source line (the first statement of the line; the rest is passed over):
//
//   PRINT "text"      prints the text between the first two quotes
//   PRINT COMMAND$    prints the command tail, without its leading blanks
//   PRINT ...         anything else prints an empty line
//   END [n], SYSTEM [n]   ends the program with status n (0 without one)
//   CALL NAME [...]   calls the routine NAME (far, without arguments)
//   SUB NAME [...]    starts the routine NAME, up to END SUB
//
// Keywords count in any case and only as whole words; END IF and the other
// END lines are no statements.
#ifndef ZEL_TESTS_TOOLS_BASIC_STATEMENTS_H
#define ZEL_TESTS_TOOLS_BASIC_STATEMENTS_H

#include <stdint.h>

namespace objects {

enum class StatementKind : uint8_t { none, print, printTail, end, call, sub, endSub };

struct Statement {
  StatementKind kind = StatementKind::none;
  // PRINT's text, or the name of CALL and SUB (as written): bytes of the line.
  const uint8_t* text = nullptr;
  uint16_t textLength = 0;
  uint8_t status = 0;  // END's
};

Statement ParseStatement(const uint8_t* line, uint16_t length);

}  // namespace objects

#endif
