// Stand-in assembler for the DOS tests. Tail: NAME; it shows the tail, and
// a line of NAME.ASM holding MASM-ERROR: is an error (status 7, no object);
// otherwise it writes NAME.OBJ, the same object module as the host's
// stand-in writes (tests/tools/assembler_object.h).
#include "../../tools/assembler_object.h"
#include "tool.h"

namespace {

uint8_t names[256];
// The source, and the object module once the source is read.
uint8_t bytes[4096];

}  // namespace

int main() {
  tool::Text tail = tool::Tail();
  tool::Say("MASM tail=[");
  tool::Say(tail);
  tool::Say("]\r\n");
  tool::Text name = tool::Trimmed(tool::Field(tail, ';', 0));
  tool::Text base = tool::Field(name, '.', 0);
  tool::Text source = name;
  if (source.FindByte('.') == 0) source.Append(".ASM");
  uint16_t length = 0;
  if (!tool::ReadFile(source, bytes, sizeof bytes, length)) {
    tool::Say("Unable to open input file\r\n");
    tool::Exit(7);
  }
  uint16_t position = 0;
  tool::Text line;
  bool failed = false;
  objects::AssemblerModule module(names, sizeof names);
  while (tool::NextLine(bytes, length, position, line)) {
    module.AddLine(line.bytes, line.Length());
    if (line.Find("MASM-ERROR:") == 0) continue;
    tool::Say(line);
    tool::SayLineEnd();
    failed = true;
  }
  if (failed) tool::Exit(7);
  base.Append(".OBJ");
  uint32_t objectLength = module.Write(source.Text(), bytes, sizeof bytes);
  if (objectLength == 0 || !tool::WriteFile(base, bytes, static_cast<uint16_t>(objectLength))) tool::Exit(7);
  tool::Exit(0);
}
