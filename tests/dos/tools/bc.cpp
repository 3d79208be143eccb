// Stand-in BASIC compiler for the DOS tests. Tail: SOURCE,OBJECT,LISTING,
// OPTIONS. It shows the tail it got, lists the source with its $INCLUDE
// files (found in the current directory, then along INCLUDE), takes a line
// holding BC-ERROR: for an error with the rest of the line as message and
// a statement whose parentheses do not balance for "Expected: )", and
// writes the listing in the compiler's form: a 16-column header before each
// source line, each error after its line as a caret, a BEL and the message.
// With errors it ends with status 2 and writes no object; otherwise it
// writes the object file, the same object module as the host's stand-in
// writes (tests/tools/basic_object.h).
#include "../../tools/basic_object.h"
#include "tool.h"

namespace {

using tool::Text;

// The listing, and the object module once the listing is written.
uint8_t listing[12000];
uint16_t listingLength;
uint16_t listedLines;
uint16_t errorCount;

void List(const char* text) {
  for (uint16_t i = 0; text[i] != 0 && listingLength < sizeof listing; ++i) listing[listingLength++] = static_cast<uint8_t>(text[i]);
}
void List(const Text& text) {
  for (uint16_t i = 0; i < text.Length() && listingLength < sizeof listing; ++i) listing[listingLength++] = text.bytes[i];
}

Text WithExtension(const Text& name, const char* extension) {
  Text out = name;
  if (out.FindByte('.') == 0) out.Append(extension);
  return out;
}

void ListNumber(uint16_t number) {
  char digits[5] = {'0', '0', '0', '0', 0};
  for (int i = 3; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + number % 10);
    number = static_cast<uint16_t>(number / 10);
  }
  List(digits);
}

// The quoted name of an $INCLUDE line, or empty.
Text IncludeName(const Text& line) {
  uint16_t at = line.Find("$INCLUDE");
  if (at == 0) return Text();
  uint16_t open = line.FindByte('\'', at);
  uint16_t close = open == 0 ? 0 : line.FindByte('\'', static_cast<uint16_t>(open + 1));
  if (close == 0) return Text();
  return line.Slice(static_cast<uint16_t>(open + 1), static_cast<uint16_t>(close - 1));
}

Text FindInclude(const Text& name) {
  if (tool::FileExists(name)) return name;
  Text list = tool::Environment("INCLUDE");
  for (uint16_t i = 0;; ++i) {
    Text dir = tool::Field(list, ';', i);
    if (dir.IsEmpty()) return Text();
    dir.AppendByte('\\');
    dir.Append(name);
    if (tool::FileExists(dir)) return dir;
  }
}

// The message for a statement whose parentheses do not balance, as the
// host's stand-in gives it: the code before a comment is looked at, with
// texts in quotes passed over, and a REM line has none. Empty otherwise.
Text ParenthesesError(const Text& line) {
  uint16_t quote = line.FindByte('\'');
  Text code = quote == 0 ? line : line.Slice(1, static_cast<uint16_t>(quote - 1));
  uint8_t r = code.At(1), e = code.At(2), m = code.At(3);
  if ((r == 'R' || r == 'r') && (e == 'E' || e == 'e') && (m == 'M' || m == 'm')) return Text();
  int depth = 0;
  bool inText = false;
  for (uint16_t i = 1; i <= code.Length(); ++i) {
    uint8_t byte = code.At(i);
    if (byte == '"') inText = !inText;
    if (inText) continue;
    if (byte == '(') ++depth;
    if (byte == ')') --depth;
  }
  if (depth > 0) return "Expected: )";
  if (depth < 0) return "Expected: end of statement";
  return Text();
}

// The module of the object file, much smaller than the host's: the sources
// the compiler reads are at most 2 KB a file, and every byte here is
// cleared at each start.
objects::ModuleStatement statements[256];
uint8_t moduleData[2048];
uint8_t moduleNames[256];
objects::BasicModule module({statements, 256, moduleData, sizeof moduleData, moduleNames, sizeof moduleNames});

void ListError(const Text& message) {
  List("               ^\a ");
  List(message);
  List("\r\n");
  ++errorCount;
}

// The main source and five levels of includes below it, as deep as the
// driver's report follows them.
constexpr int listedLevels = 6;

void ListFile(const Text& name, int depth) {
  static uint8_t bytes[listedLevels][2048];
  uint16_t length = 0;
  if (depth >= listedLevels || !tool::ReadFile(name, bytes[depth], sizeof bytes[depth], length)) return;
  uint16_t position = 0;
  Text line;
  while (tool::NextLine(bytes[depth], length, position, line)) {
    ++listedLines;
    List(" ");
    ListNumber(listedLines);
    List("   ");
    ListNumber(listedLines);
    List("    ");
    List(line);
    List("\r\n");
    uint16_t marker = line.Find("BC-ERROR:");
    Text unbalanced = ParenthesesError(line);
    if (marker != 0) {
      ListError(tool::Trimmed(line.Tail(static_cast<uint16_t>(marker + 9))));
    } else if (!unbalanced.IsEmpty()) {
      ListError(unbalanced);
    } else if (const char* error = objects::AddError(module.Add(objects::ParseStatement(line.bytes, line.Length())))) {
      ListError(error);  // a statement the object module cannot take
    }
    Text include = IncludeName(line);
    if (!include.IsEmpty()) {
      Text found = FindInclude(include);
      if (!found.IsEmpty()) ListFile(found, depth + 1);
    }
  }
}

}  // namespace

int main() {
  Text tail = tool::Tail();
  tool::Say("BC tail=[");
  tool::Say(tail);
  tool::Say("]\r\n");
  Text sourceField = tool::Trimmed(tool::Field(tail, ',', 0));
  Text objectField = tool::Trimmed(tool::Field(tail, ',', 1));
  Text listingField = tool::Trimmed(tool::Field(tail, ',', 2));
  Text source = WithExtension(sourceField, ".BAS");
  if (!tool::FileExists(source)) {
    tool::Say("Cannot open ");
    tool::Say(source);
    tool::SayLineEnd();
    tool::Exit(2);
  }
  List("\fPAGE 1\r\n\r\n");
  ListFile(source, 0);
  if (!listingField.IsEmpty()) tool::WriteFile(WithExtension(listingField, ".LST"), listing, listingLength);
  tool::SayNumber(errorCount);
  tool::Say(" error(s)\r\n");
  if (errorCount > 0) tool::Exit(2);
  Text objectName = WithExtension(objectField.IsEmpty() ? sourceField : objectField, ".OBJ");
  uint32_t length = module.Write(source.Text(), listing, sizeof listing);
  if (length == 0 || !tool::WriteFile(objectName, listing, static_cast<uint16_t>(length))) {
    tool::Say("Cannot write ");
    tool::Say(objectName);
    tool::SayLineEnd();
    tool::Exit(2);
  }
  tool::Exit(0);
}
