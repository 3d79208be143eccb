// Stand-in assembler. Tail: NAME; as the driver gives it. A line holding
// the marker MASM-ERROR: is an error with the rest of the line as message;
// with errors it writes no object and ends with STANDIN_MASM_STATUS (7 by
// default), otherwise it writes NAME.OBJ, an object module a DOS linker
// takes (assembler_object.h says what it holds). STANDIN_SLOW makes it
// take its time (standin_support.h).
#include <string>
#include <vector>

#include "assembler_object.h"
#include "standin_support.h"

int main(int argc, char** argv) {
  standin::Record("MASM", argc, argv);
  std::string tail = standin::Tail(argc, argv);
  std::string name = tail.substr(0, tail.find_first_of("; "));
  std::string source = name.find('.') == std::string::npos ? name + ".ASM" : name;
  std::string base = name.substr(0, name.find('.'));
  standin::SlowDownIfAsked(base);
  standin::Say("Stand-in assembler (test tool of the Zelmor project)");
  std::string bytes;
  std::string path = standin::FindInDirectory("", source);
  if (path.empty() || !standin::ReadFile(path, bytes)) {
    standin::Say("Unable to open input file: " + source);
    return standin::StatusFrom("STANDIN_MASM_STATUS", 7);
  }
  int errors = 0;
  int number = 0;
  std::vector<uint8_t> names(0xFFFF);
  objects::AssemblerModule module(names.data(), static_cast<uint16_t>(names.size()));
  for (const std::string& line : standin::Lines(bytes)) {
    ++number;
    module.AddLine(standin::LineBytes(line), standin::LineLength(line));
    size_t marker = line.find("MASM-ERROR:");
    if (marker == std::string::npos) continue;
    standin::Say(standin::Upper(source) + "(" + std::to_string(number) + "): error:" + line.substr(marker + 11));
    ++errors;
  }
  if (errors > 0) return standin::StatusFrom("STANDIN_MASM_STATUS", 7);
  if (!standin::WriteFile(base + ".OBJ", standin::ObjectBytes(module, standin::Upper(source)))) {
    standin::Say("Cannot write " + standin::Upper(base) + ".OBJ");
    return standin::StatusFrom("STANDIN_MASM_STATUS", 7);
  }
  return 0;
}
