// Stand-in linker. Argument: @RESPONSE. The response file holds the object
// files (lines continued with "+"), the program file, the map file (NUL for
// none), and the libraries with the link options, closed by ";". Each
// object must exist (NAME.OBJ, paths in DOS form). STANDIN_LINK_STATUS
// makes it fail. The response file's bytes are also copied to
// STANDIN_LINK_COPY.
//
// The program written is a real host program on every host: a copy of this
// linker's own file with the objects' records appended behind a trailer
// (standin_support.h). Started so, it finds the records in its own file and
// prints what the objects' PRINT statements print, then ends with the
// status of their END.
#include <fstream>
#include <string>
#include <vector>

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

// The built program at work: the records of its objects, in order.
int RunProgram(const std::string& records) {
  int endCode = 0;
  for (const std::string& record : standin::Lines(records)) {
    if (record.compare(0, 2, "P ") == 0) standin::Say(record.substr(2));
    if (record == "P") standin::Say("");
    if (record == "C") standin::Say(getenv("CMDLINE") != nullptr ? getenv("CMDLINE") : "");
    if (record.compare(0, 2, "E ") == 0) endCode = atoi(record.c_str() + 2);
  }
  return endCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::string programRecords;
  if (standin::ReadOwnRecords(programRecords)) return RunProgram(programRecords);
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
    for (const std::string& record : standin::Lines(objectBytes)) {
      if (record == "P" || record == "C" || record.compare(0, 2, "P ") == 0 || record.compare(0, 2, "E ") == 0) {
        records += record + "\n";
      }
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
