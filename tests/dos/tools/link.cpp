// Stand-in linker for the DOS tests. Tail: @RESPONSE. It shows the tail
// and every line of the response file, checks that each object file named
// exists (lines ending in "+" go on in the next), and writes the program
// file: a copy of PROGRAM.BIN from the linker's own directory.
#include "tool.h"

namespace {

using tool::Text;

Text WithExtension(const Text& name, const char* extension) {
  Text out = tool::Trimmed(name);
  uint16_t lastSeparator = 0;
  for (uint16_t i = 1; i <= out.Length(); ++i) {
    if (out.At(i) == '\\') lastSeparator = i;
  }
  if (out.FindByte('.', static_cast<uint16_t>(lastSeparator + 1)) == 0) out.Append(extension);
  return out;
}

[[noreturn]] void Fail(const char* message, const Text& name) {
  tool::Say("LINK : fatal error: ");
  tool::Say(message);
  tool::Say(name);
  tool::SayLineEnd();
  tool::Exit(4);
}

}  // namespace

int main() {
  Text tail = tool::Tail();
  tool::Say("LINK tail=[");
  tool::Say(tail);
  tool::Say("]\r\n");
  Text responseName = tool::Trimmed(tail).Tail(2);
  static uint8_t response[2048];
  uint16_t length = 0;
  if (!tool::ReadFile(responseName, response, sizeof response, length)) Fail("cannot open ", responseName);
  uint16_t position = 0;
  Text line;
  bool objects = true;
  Text program;
  while (tool::NextLine(response, length, position, line)) {
    tool::Say("LINK> ");
    tool::Say(line);
    tool::SayLineEnd();
    if (objects) {
      bool more = line.Length() >= 1 && line.At(line.Length()) == '+';
      Text object = more ? line.Slice(1, static_cast<uint16_t>(line.Length() - 1)) : line;
      object = WithExtension(object, ".OBJ");
      if (!tool::FileExists(object)) Fail("cannot find ", object);
      objects = more;
    } else if (program.IsEmpty()) {
      program = WithExtension(line, ".EXE");
    }
  }
  Text templatePath = tool::OwnPath();
  uint16_t cut = 0;
  for (uint16_t i = 1; i <= templatePath.Length(); ++i) {
    if (templatePath.At(i) == '\\') cut = i;
  }
  templatePath.Truncate(cut);
  templatePath.Append("PROGRAM.BIN");
  static uint8_t image[8192];
  uint16_t imageLength = 0;
  if (!tool::ReadFile(templatePath, image, sizeof image, imageLength)) Fail("cannot read ", templatePath);
  if (!tool::WriteFile(program, image, imageLength)) Fail("cannot write ", program);
  tool::Exit(0);
}
