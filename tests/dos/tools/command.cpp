// A stand-in command interpreter, COMMAND.COM, for the DOS cases run in the
// DOS machine (where DOSBox's own interpreter is not there). Tail: /C NAME
// ARGUMENTS. NAME is found as a command interpreter finds it (NAME.COM,
// NAME.EXE, NAME.BAT in the current directory, then along PATH; a name with
// an extension as it stands). A program runs with the arguments as its
// tail; a batch file is read line by line: "@" hides a line, "ECHO OFF"
// stops the echo of lines, "ECHO TEXT" shows the text (or, with "> FILE"
// after it, writes it to the file), %0-%9 are the name and the arguments
// (split at blanks, as DOSBox's interpreter splits them), and every other
// line runs a program. It ends with the exit code of the last program run.
#include "tool.h"

namespace {

using tool::Text;

uint8_t lastStatus = 0;
bool echo = true;

Text UpperCased(const Text& text) {
  Text out = text;
  for (uint16_t i = 0; i < out.Length(); ++i) {
    if (out.bytes[i] >= 'a' && out.bytes[i] <= 'z') out.bytes[i] = static_cast<uint8_t>(out.bytes[i] - 32);
  }
  return out;
}

bool HasExtension(const Text& name) {
  for (uint16_t i = name.Length(); i >= 1; --i) {
    if (name.At(i) == '.') return true;
    if (name.At(i) == '\\' || name.At(i) == ':') return false;
  }
  return false;
}

bool HasDirectory(const Text& name) { return name.FindByte('\\') != 0 || name.FindByte(':') != 0; }

// The file of a command: its name as given or with .COM, .EXE, .BAT added,
// in the current directory, then along PATH.
Text Locate(const Text& name) {
  static const char* const extensions[] = {".COM", ".EXE", ".BAT"};
  for (uint16_t element = 0;; ++element) {
    Text directory;
    if (element > 0) {
      if (HasDirectory(name)) return Text();
      directory = tool::Field(tool::Environment("PATH"), ';', static_cast<uint16_t>(element - 1));
      if (directory.IsEmpty()) return Text();
      directory.AppendByte('\\');
    }
    Text base = directory;
    base.Append(name);
    if (HasExtension(name)) {
      if (tool::FileExists(base)) return base;
      continue;
    }
    for (const char* extension : extensions) {
      Text candidate = base;
      candidate.Append(extension);
      if (tool::FileExists(candidate)) return candidate;
    }
  }
}

bool IsBatch(const Text& path) {
  Text upper = UpperCased(path);
  uint16_t n = upper.Length();
  return n >= 4 && upper.Slice(static_cast<uint16_t>(n - 3), n).Equals(".BAT");
}

void Execute(const Text& path, const Text& arguments) {
  uint16_t error = 0;
  uint16_t completion = 0;
  if (!tool::Run(path, arguments, error, completion)) {
    tool::Say("Bad command or file name\r\n");
    lastStatus = 1;
    return;
  }
  lastStatus = static_cast<uint8_t>(completion & 0xFF);
}

// The batch file's line with %0-%9 replaced.
Text Expand(const Text& line, const Text& call) {
  Text out;
  for (uint16_t i = 1; i <= line.Length(); ++i) {
    uint8_t byte = line.At(i);
    if (byte == '%' && i < line.Length() && line.At(static_cast<uint16_t>(i + 1)) >= '0' &&
        line.At(static_cast<uint16_t>(i + 1)) <= '9') {
      uint16_t index = static_cast<uint16_t>(line.At(static_cast<uint16_t>(i + 1)) - '0');
      out.Append(tool::Field(tool::Trimmed(call), ' ', index));
      ++i;
      continue;
    }
    out.AppendByte(byte);
  }
  return out;
}

void RunCommand(const Text& command);

void Echo(const Text& rest) {
  uint16_t redirect = rest.FindByte('>');
  if (redirect == 0) {
    tool::Say(rest);
    tool::SayLineEnd();
    return;
  }
  Text text = rest.Slice(1, static_cast<uint16_t>(redirect - 1));
  text.Append("\r\n");
  tool::WriteFile(tool::Trimmed(rest.Tail(static_cast<uint16_t>(redirect + 1))), text.bytes, text.Length());
}

void RunBatch(const Text& path, const Text& call) {
  static uint8_t bytes[4096];
  uint16_t length = 0;
  if (!tool::ReadFile(path, bytes, sizeof bytes, length)) return;
  uint16_t position = 0;
  Text line;
  while (tool::NextLine(bytes, length, position, line)) {
    Text text = Expand(line, call);
    uint16_t start = tool::SkipBlanks(text, 1);
    bool hidden = text.At(start) == '@';
    if (hidden) ++start;
    Text command = text.Tail(start);
    if (echo && !hidden && !command.IsEmpty()) {
      tool::Say(command);
      tool::SayLineEnd();
    }
    Text word = UpperCased(command.Slice(1, static_cast<uint16_t>(tool::WordEnd(command, 1) - 1)));
    if (word.Equals("ECHO")) {
      Text rest = command.Tail(static_cast<uint16_t>(tool::WordEnd(command, 1) + 1));
      Text upper = UpperCased(tool::Trimmed(rest));
      if (upper.Equals("OFF")) {
        echo = false;
      } else if (upper.Equals("ON")) {
        echo = true;
      } else {
        Echo(rest);
      }
      continue;
    }
    if (!command.IsEmpty()) RunCommand(command);
  }
}

void RunCommand(const Text& command) {
  uint16_t start = tool::SkipBlanks(command, 1);
  uint16_t end = tool::WordEnd(command, start);
  Text name = command.Slice(start, static_cast<uint16_t>(end - 1));
  Text arguments = command.Tail(end);
  Text path = Locate(name);
  if (path.IsEmpty()) {
    tool::Say("Bad command or file name\r\n");
    lastStatus = 1;
    return;
  }
  if (IsBatch(path)) {
    Text call = name;
    call.Append(arguments);
    RunBatch(path, call);
    return;
  }
  Execute(path, arguments);
}

}  // namespace

int main() {
  Text tail = tool::Tail();
  uint16_t start = tool::SkipBlanks(tail, 1);
  Text upper = UpperCased(tail.Slice(start, static_cast<uint16_t>(start + 1)));
  if (upper.Length() == 2 && upper.At(2) == 'C') {
    tool::ShrinkToFit();
    RunCommand(tail.Tail(static_cast<uint16_t>(start + 2)));
  }
  tool::Exit(lastStatus);
}
