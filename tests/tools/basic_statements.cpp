#include "basic_statements.h"

#include "ascii_bytes.h"

namespace objects {

namespace {

bool IsNameByte(uint8_t byte) {
  byte = UpperByte(byte);
  return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '.' || byte == '_';
}

// A line and a read position in it.
struct Cursor {
  const uint8_t* bytes;
  uint16_t length;
  uint16_t at;

  bool AtEnd() const { return at >= length; }
  uint8_t Peek() const { return AtEnd() ? 0 : bytes[at]; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(bytes[at])) ++at;
  }
  // Takes the keyword (upper case) when it stands there as a whole word.
  bool Take(const char* keyword) {
    uint16_t i = 0;
    for (; keyword[i] != 0; ++i) {
      if (at + i >= length || UpperByte(bytes[at + i]) != static_cast<uint8_t>(keyword[i])) return false;
    }
    if (at + i < length && (IsNameByte(bytes[at + i]) || bytes[at + i] == '$')) return false;
    at = static_cast<uint16_t>(at + i);
    return true;
  }
  // Whether the keyword (upper case) stands anywhere in the rest.
  bool Holds(const char* keyword) const {
    for (uint16_t start = at; start < length; ++start) {
      uint16_t i = 0;
      while (keyword[i] != 0 && start + i < length && UpperByte(bytes[start + i]) == static_cast<uint8_t>(keyword[i])) ++i;
      if (keyword[i] == 0) return true;
    }
    return false;
  }
};

// The name at the cursor: its bytes in `statement`; none when empty.
Statement Named(StatementKind kind, Cursor& cursor) {
  Statement statement;
  cursor.SkipBlanks();
  uint16_t start = cursor.at;
  while (!cursor.AtEnd() && IsNameByte(cursor.Peek())) ++cursor.at;
  if (cursor.at == start) return statement;
  statement.kind = kind;
  statement.text = cursor.bytes + start;
  statement.textLength = static_cast<uint16_t>(cursor.at - start);
  return statement;
}

Statement Print(Cursor& cursor) {
  Statement statement;
  statement.kind = StatementKind::print;
  uint16_t open = cursor.at;
  while (open < cursor.length && cursor.bytes[open] != '"') ++open;
  uint16_t close = static_cast<uint16_t>(open + 1);
  while (close < cursor.length && cursor.bytes[close] != '"') ++close;
  if (close < cursor.length) {
    statement.text = cursor.bytes + open + 1;
    statement.textLength = static_cast<uint16_t>(close - open - 1);
  } else if (cursor.Holds("COMMAND$")) {
    statement.kind = StatementKind::printTail;
  }
  return statement;
}

// END and SYSTEM: the status as a number after them (with a sign, as the
// C library reads one), taken modulo 256 as an exit code is.
Statement End(Cursor& cursor, bool mayEndSub) {
  Statement statement;
  cursor.SkipBlanks();
  if (mayEndSub && cursor.Take("SUB")) {
    statement.kind = StatementKind::endSub;
    return statement;
  }
  uint8_t first = UpperByte(cursor.Peek());
  if (first >= 'A' && first <= 'Z') return statement;  // END IF, END SELECT, ...
  statement.kind = StatementKind::end;
  bool negative = cursor.Peek() == '-';
  if (negative || cursor.Peek() == '+') ++cursor.at;
  uint8_t value = 0;
  while (cursor.Peek() >= '0' && cursor.Peek() <= '9') {
    value = static_cast<uint8_t>(value * 10 + (cursor.Peek() - '0'));
    ++cursor.at;
  }
  statement.status = negative ? static_cast<uint8_t>(0x100 - value) : value;
  return statement;
}

}  // namespace

Statement ParseStatement(const uint8_t* line, uint16_t length) {
  Cursor cursor{line, length, 0};
  cursor.SkipBlanks();
  if (cursor.Take("PRINT")) return Print(cursor);
  if (cursor.Take("END")) return End(cursor, true);
  if (cursor.Take("SYSTEM")) return End(cursor, false);
  if (cursor.Take("CALL")) return Named(StatementKind::call, cursor);
  if (cursor.Take("SUB")) return Named(StatementKind::sub, cursor);
  return Statement();
}

}  // namespace objects
