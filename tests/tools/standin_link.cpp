// Stand-in linker. Argument: @RESPONSE. The response file holds the object
// files (lines continued with "+"), the program file, the map file (NUL for
// none), and the libraries with the link options, closed by ";". Each
// object must exist (NAME.OBJ, paths in DOS form), and one that starts as
// an object module must be one whole. STANDIN_LINK_STATUS makes it fail.
// The response file's bytes are also copied to STANDIN_LINK_COPY.
//
// The program written is a real host program on every host: a copy of this
// linker's own file with the objects' statements appended behind a trailer
// (standin_support.h). The statements are those the stand-in compiler
// keeps as text in its object modules (basic_object.h); other objects (the
// stand-in assembler's, a real tool's, the tests' own files) add none.
// Started so, the program finds them in its own file and runs them as the
// compiler's code would run: in the order of the objects, PRINT printing,
// CALL running a SUB of one of the objects (a routine of no stand-in
// object does nothing here), until an END or the end.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "basic_object.h"
#include "object_records.h"
#include "standin_support.h"

namespace {

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Reads one field: lines while they end with "+".
std::vector<std::string> Field(const std::vector<std::string>& lines, size_t& next) {
  std::vector<std::string> items;
  while (next < lines.size()) {
    std::string line = Trim(lines[next++]);
    bool goesOn = !line.empty() && line.back() == '+';
    if (goesOn) line = Trim(line.substr(0, line.size() - 1));
    if (!line.empty()) items.push_back(line);
    if (!goesOn) break;
  }
  return items;
}

// The built program at work: the objects' statements, one a line.
class Program {
 public:
  explicit Program(const std::string& statements) : lines_(standin::Lines(statements)) {
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].compare(0, 2, "S ") == 0) subs_.emplace(lines_[i].substr(2), i + 1);
    }
  }

  int Run() {
    RunFrom(0, 0);
    return status_;
  }

 private:
  // Runs the statements from `line`: at module level to the end, passing
  // over the SUBs; in a SUB (`depth` above 0) to its end. False once an END
  // has ended the program.
  bool RunFrom(size_t line, int depth) {
    for (; line < lines_.size(); ++line) {
      const std::string& statement = lines_[line];
      char kind = statement.empty() ? ' ' : statement[0];
      if (kind == 'S' && depth > 0) return true;
      if (kind == 'S') {
        while (line < lines_.size() && lines_[line] != "R") ++line;
      } else if (kind == 'R' && depth > 0) {
        return true;
      } else if (kind == 'P') {
        standin::Say(statement.size() > 2 ? statement.substr(2) : "");
      } else if (kind == 'C') {
        standin::Say(getenv("CMDLINE") != nullptr ? SkipBlanks(getenv("CMDLINE")) : "");
      } else if (kind == 'E') {
        status_ = atoi(statement.c_str() + 2);
        return false;
      } else if (kind == 'K') {
        auto sub = subs_.find(statement.substr(2));
        // A SUB that calls itself without end would overflow the stack
        // under DOS; here it stops at a depth DOS's stack would not reach.
        if (sub != subs_.end() && depth < 1000 && !RunFrom(sub->second, depth + 1)) return false;
      }
    }
    return true;
  }

  static std::string SkipBlanks(const std::string& text) { return text.substr(std::min(text.size(), text.find_first_not_of(' '))); }

  std::vector<std::string> lines_;
  std::map<std::string, size_t> subs_;
  int status_ = 0;
};

// The statements an object file carries (appended to `statements`): the
// text of the stand-in compiler's comment records. A file that does not
// start as an object module carries none; false for a module that is cut
// short or damaged.
bool ReadStatements(const std::string& bytes, std::string& statements) {
  if (bytes.empty() || static_cast<uint8_t>(bytes[0]) != objects::moduleHeader) return true;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  uint32_t position = 0;
  objects::Record record;
  while (objects::ReadRecord(data, static_cast<uint32_t>(bytes.size()), position, record) == objects::ReadResult::record) {
    if (record.type == objects::moduleEnd) return true;
    if (record.type == objects::comment && record.length >= 2 && record.contents[1] == objects::statementComment) {
      statements.append(reinterpret_cast<const char*>(record.contents + 2), record.length - 2);
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string programRecords;
  if (standin::ReadOwnRecords(programRecords)) return Program(programRecords).Run();
  standin::Record("LINK", argc, argv);
  standin::Say("Stand-in linker (test tool of the Zelmor project)");
  std::string tail = Trim(standin::Tail(argc, argv));
  if (tail.empty() || tail[0] != '@') {
    standin::Say("usage: LINK @responsefile");
    return 2;
  }
  std::string bytes;
  std::string responsePath = standin::FindInDirectory("", tail.substr(1));
  if (responsePath.empty() || !standin::ReadFile(responsePath, bytes)) {
    standin::Say("Cannot open response file " + tail.substr(1));
    return 2;
  }
  if (const char* copy = getenv("STANDIN_LINK_COPY")) {
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::vector<std::string> lines = standin::Lines(bytes);
  size_t next = 0;
  std::vector<std::string> objects = Field(lines, next);
  std::vector<std::string> program = Field(lines, next);
  std::vector<std::string> map = Field(lines, next);
  std::string rest;
  while (next < lines.size()) rest += lines[next++] + " ";
  if (rest.find(';') == std::string::npos) {
    standin::Say("Response file does not end with ';'");
    return 2;
  }
  if (objects.empty() || program.empty()) {
    standin::Say("No object files");
    return 2;
  }
  int status = standin::StatusFrom("STANDIN_LINK_STATUS", 0);
  if (status != 0) {
    standin::Say("Link failed (STANDIN_LINK_STATUS)");
    return status;
  }
  std::string records;
  for (const std::string& object : objects) {
    std::string objectBytes;
    if (!standin::ReadFile(standin::HostPath(object + ".OBJ"), objectBytes)) {
      standin::Say("Cannot find object file " + object + ".OBJ");
      return 2;
    }
    if (!ReadStatements(objectBytes, records)) {
      standin::Say("Invalid object module " + object + ".OBJ");
      return 2;
    }
  }
  if (!standin::WriteProgram(standin::HostPath(program[0] + ".EXE"), records)) {
    standin::Say("Cannot write program file " + program[0] + ".EXE");
    return 2;
  }
  if (!map.empty() && standin::Upper(map[0]) != "NUL") {
    if (!standin::WriteFile(standin::HostPath(map[0] + ".MAP"), "Map of " + program[0] + "\r\n")) {
      standin::Say("Cannot write map file " + map[0] + ".MAP");
      return 2;
    }
  }
  return 0;
}
