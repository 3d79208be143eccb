// RUNNER STATUSFILE PROGRAM [ARGUMENTS]: runs the program (a path with its
// extension) with the rest of the tail, and writes the child's exit code to
// STATUSFILE as a decimal line; "end N" follows when it did not end normally
// (N the kind of end), "exec error N" stands there when it could not start.
// The batch files of the DOS tests use it, since their command interpreter
// loses exit codes.
#include "tool.h"

namespace {

void AppendNumber(tool::Text& text, uint16_t number) {
  char digits[6];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number = static_cast<uint16_t>(number / 10);
  } while (number != 0);
  while (count > 0) text.AppendByte(static_cast<uint8_t>(digits[--count]));
}

}  // namespace

int main() {
  tool::Text tail = tool::Tail();
  uint16_t first = tool::SkipBlanks(tail, 1);
  uint16_t firstEnd = tool::WordEnd(tail, first);
  uint16_t second = tool::SkipBlanks(tail, firstEnd);
  uint16_t secondEnd = tool::WordEnd(tail, second);
  tool::Text statusFile = tail.Slice(first, static_cast<uint16_t>(firstEnd - 1));
  tool::Text program = tail.Slice(second, static_cast<uint16_t>(secondEnd - 1));
  tool::Text childTail = tail.Tail(secondEnd);

  tool::ShrinkToFit();
  uint16_t error = 0;
  uint16_t completion = 0;
  bool started = tool::Run(program, childTail, error, completion);
  tool::Text status;
  if (!started) {
    status.Append("exec error ");
    AppendNumber(status, error);
  } else {
    AppendNumber(status, static_cast<uint16_t>(completion & 0xFF));
    if ((completion >> 8) != 0) {
      status.Append(" end ");
      AppendNumber(status, static_cast<uint16_t>(completion >> 8));
    }
  }
  status.Append("\r\n");
  tool::WriteFile(statusFile, status.bytes, status.Length());
  tool::Exit(0);
}
