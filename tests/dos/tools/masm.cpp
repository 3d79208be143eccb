// Stand-in assembler for the DOS tests. Tail: NAME; it shows the tail, and
// a line of NAME.ASM holding MASM-ERROR: is an error (status 7, no object);
// otherwise it writes NAME.OBJ.
#include "tool.h"

int main() {
  tool::Text tail = tool::Tail();
  tool::Say("MASM tail=[");
  tool::Say(tail);
  tool::Say("]\r\n");
  tool::Text name = tool::Trimmed(tool::Field(tail, ';', 0));
  tool::Text base = tool::Field(name, '.', 0);
  tool::Text source = name;
  if (source.FindByte('.') == 0) source.Append(".ASM");
  static uint8_t bytes[4096];
  uint16_t length = 0;
  if (!tool::ReadFile(source, bytes, sizeof bytes, length)) {
    tool::Say("Unable to open input file\r\n");
    tool::Exit(7);
  }
  uint16_t position = 0;
  tool::Text line;
  bool failed = false;
  while (tool::NextLine(bytes, length, position, line)) {
    if (line.Find("MASM-ERROR:") == 0) continue;
    tool::Say(line);
    tool::SayLineEnd();
    failed = true;
  }
  if (failed) tool::Exit(7);
  base.Append(".OBJ");
  tool::WriteFile(base, reinterpret_cast<const uint8_t*>("OBJ\r\n"), 5);
  tool::Exit(0);
}
