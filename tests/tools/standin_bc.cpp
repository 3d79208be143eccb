// Stand-in BASIC compiler. Tail: SOURCE,OBJECT,LISTING,OPTIONS as the
// driver gives it (an empty OBJECT field means SOURCE.OBJ). It lists the
// source with its $INCLUDE files, and it finds these errors: a statement
// whose parentheses do not balance ("Expected: )"), a line holding the
// marker BC-ERROR: followed by the message to give (for tests), an $INCLUDE
// file it cannot find, and a statement the object module cannot take (a
// second SUB of a name, more than its segments hold). On success it writes the object file, an object module a DOS linker takes
// (basic_object.h says what its code does); on errors, and when the
// listing or the object cannot be written whole, it ends with
// STANDIN_BC_STATUS (2 by default), and writes no object on errors. The
// listing shows each source line after a 16-column header, each error
// after the line it is about with a BEL before the message, messages longer
// than a listing line going on in the next line from column 17, and a page
// header (form feed, title, empty line) every STANDIN_PAGE_LINES lines (50
// by default). STANDIN_SLOW makes it take its time (standin_support.h).
#include <string>
#include <vector>

#include "basic_object.h"
#include "standin_support.h"

namespace {

struct ListedLine {
  std::string text;
  std::string error;
};

std::string Field(const std::string& tail, int index) {
  std::string field;
  int current = 0;
  for (char c : tail) {
    if (c == ',' && current < 3) {
      ++current;
      continue;
    }
    if (current == index) field += c;
  }
  size_t begin = field.find_first_not_of(" \t");
  size_t end = field.find_last_not_of(" \t");
  return begin == std::string::npos ? std::string() : field.substr(begin, end - begin + 1);
}

std::string WithExtension(const std::string& name, const char* extension) {
  return name.find('.') == std::string::npos ? name + extension : name;
}

// The file name of an $INCLUDE metacommand in a comment line, or "".
std::string IncludeName(const std::string& line) {
  std::string upper = standin::Upper(line);
  size_t at = upper.find("$INCLUDE");
  if (at == std::string::npos) return std::string();
  size_t open = line.find('\'', at);
  if (open == std::string::npos) return std::string();
  size_t close = line.find('\'', open + 1);
  if (close == std::string::npos) return std::string();
  return line.substr(open + 1, close - open - 1);
}

std::string FindInclude(const std::string& name) {
  std::string here = standin::FindInDirectory("", name);
  if (!here.empty()) return here;
  const char* include = getenv("INCLUDE");
  std::string list = include != nullptr ? include : "";
  // A DOS list ("C:\INC;D:\INC") is split at semicolons, a host list at colons.
  const char* separators = list.find_first_of(";\\") != std::string::npos ? ";" : ":";
  size_t start = 0;
  while (start <= list.size()) {
    size_t next = list.find_first_of(separators, start);
    if (next == std::string::npos) next = list.size();
    std::string dir = list.substr(start, next - start);
    start = next + 1;
    if (dir.empty()) continue;
    if (dir.size() >= 2 && dir[1] == ':') dir = standin::HostPath(dir);
    std::string found = standin::FindInDirectory(dir, name);
    if (!found.empty()) return found;
  }
  return std::string();
}

std::string ErrorOf(const std::string& line) {
  size_t marker = line.find("BC-ERROR:");
  if (marker != std::string::npos) {
    std::string message = line.substr(marker + 9);
    size_t begin = message.find_first_not_of(' ');
    return begin == std::string::npos ? "Syntax error" : message.substr(begin);
  }
  std::string code = line;
  size_t quote = code.find('\'');
  if (quote != std::string::npos) code = code.substr(0, quote);
  if (standin::Upper(code).compare(0, 3, "REM") == 0) return std::string();
  int depth = 0;
  bool inString = false;
  for (char c : code) {
    if (c == '"') inString = !inString;
    if (inString) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
  }
  return depth > 0 ? "Expected: )" : depth < 0 ? "Expected: end of statement" : std::string();
}

void ListFile(const std::string& path, int depth, std::vector<ListedLine>& listed) {
  std::string bytes;
  if (!standin::ReadFile(path, bytes)) return;
  for (const std::string& line : standin::Lines(bytes)) {
    listed.push_back({line, ErrorOf(line)});
    std::string include = IncludeName(line);
    if (include.empty() || depth > 8) continue;
    std::string found = FindInclude(include);
    if (found.empty()) {
      listed.back().error = "File not found: " + include;
    } else {
      ListFile(found, depth + 1, listed);
    }
  }
}

char HexDigit(int value) { return "0123456789ABCDEF"[value & 15]; }
std::string Hex4(int value) {
  return {HexDigit(value >> 12), HexDigit(value >> 8), HexDigit(value >> 4), HexDigit(value)};
}

class Listing {
 public:
  Listing(const std::string& title, int pageLines) : title_(title), pageLines_(pageLines) {}
  void Line(const std::string& text) {
    if (linesOnPage_ == 0 || linesOnPage_ >= pageLines_) PageHeader();
    out_ += text + "\r\n";
    ++linesOnPage_;
  }
  // An error: the message after a BEL, and what does not fit the 79 bytes
  // of a listing line in the next line from column 17.
  void Error(const std::string& message) {
    std::string line = std::string(15, ' ') + "^\a " + message;
    if (line.size() <= 79) {
      Line(line);
      return;
    }
    Line(line.substr(0, 79));
    Line(std::string(16, ' ') + line.substr(79));
  }
  const std::string& Text() const { return out_; }

 private:
  void PageHeader() {
    ++page_;
    out_ += "\f" + title_ + "    Page " + std::to_string(page_) + "\r\n";
    out_ += " Offset  Data    Source Line\r\n";
    out_ += "\r\n";
    linesOnPage_ = 1;
  }
  std::string out_;
  std::string title_;
  int pageLines_;
  int page_ = 0;
  int linesOnPage_ = 0;
};

// The module of the object file, as large as its segments can be.
class ObjectModule {
 public:
  ObjectModule()
      : statements_(0xFFFF), data_(0xFFF0), names_(0xFFFF),
        module_({statements_.data(), 0xFFFF, data_.data(), 0xFFF0, names_.data(), 0xFFFF}) {}

  // The error the statement of the line gives, or "".
  std::string Add(const std::string& line) {
    objects::Statement statement = objects::ParseStatement(standin::LineBytes(line), standin::LineLength(line));
    const char* error = objects::AddError(module_.Add(statement));
    return error != nullptr ? error : "";
  }

  std::string Bytes(const std::string& name) { return standin::ObjectBytes(module_, name); }

 private:
  std::vector<objects::ModuleStatement> statements_;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> names_;
  objects::BasicModule module_;
};

// A file that could not be written whole fails the compile, so that no
// cut object is ever taken for a good one.
int CannotWrite(const std::string& name) {
  standin::Say("Cannot write " + standin::Upper(name));
  return standin::StatusFrom("STANDIN_BC_STATUS", 2);
}

}  // namespace

int main(int argc, char** argv) {
  standin::Record("BC", argc, argv);
  std::string tail = standin::Tail(argc, argv);
  std::string source = WithExtension(Field(tail, 0), ".BAS");
  std::string objectField = Field(tail, 1);
  std::string object = WithExtension(objectField.empty() ? Field(tail, 0) : objectField, ".OBJ");
  std::string listingField = Field(tail, 2);
  standin::SlowDownIfAsked(Field(tail, 0));

  standin::Say("Stand-in BASIC compiler (test tool of the Zelmor project)");
  std::string path = standin::FindInDirectory("", source);
  if (path.empty()) {
    standin::Say("Cannot open " + source);
    return standin::StatusFrom("STANDIN_BC_STATUS", 2);
  }
  std::vector<ListedLine> listed;
  ListFile(path, 0, listed);

  Listing listing(source, standin::StatusFrom("STANDIN_PAGE_LINES", 50));
  int errors = 0;
  int offset = 0x30;
  ObjectModule module;
  for (size_t i = 0; i < listed.size(); ++i) {
    listing.Line(" " + Hex4(offset) + "   " + Hex4(static_cast<int>(i + 1)) + "    " + listed[i].text);
    offset += 6;
    if (listed[i].error.empty()) listed[i].error = module.Add(listed[i].text);
    if (!listed[i].error.empty()) {
      listing.Error(listed[i].error);
      ++errors;
    }
  }
  std::string listingName = WithExtension(listingField, ".LST");
  if (!listingField.empty() && !standin::WriteFile(listingName, listing.Text())) return CannotWrite(listingName);
  standin::Say(std::to_string(errors) + " error(s) in " + standin::Upper(source));
  if (errors > 0) return standin::StatusFrom("STANDIN_BC_STATUS", 2);
  if (!standin::WriteFile(object, module.Bytes(standin::Upper(source)))) return CannotWrite(object);
  return 0;
}
