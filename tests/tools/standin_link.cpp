// Stand-in linker. Argument: @RESPONSE. The response file holds the object
// files (lines continued with "+"), the program file, the map file (NUL for
// none), and the libraries with the link options, closed by ";". Each
// object must exist (NAME.OBJ, paths in DOS form); the program written is a
// host program that prints what the objects' PRINT statements print and
// ends with the status of their END. STANDIN_LINK_STATUS makes it fail.
// The response file's bytes are also copied to STANDIN_LINK_COPY.
#include <sys/stat.h>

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

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int main(int argc, char** argv) {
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
  std::string script = "#!/bin/sh\n";
  std::string endCode = "0";
  for (const std::string& object : objects) {
    std::string objectBytes;
    if (!standin::ReadFile(standin::HostPath(object + ".OBJ"), objectBytes)) {
      standin::Say("Cannot find object file " + object + ".OBJ");
      return 2;
    }
    for (const std::string& record : standin::Lines(objectBytes)) {
      if (record.compare(0, 2, "P ") == 0) script += "printf '%s\\r\\n' " + Quote(record.substr(2)) + "\n";
      if (record == "P") script += "printf '\\r\\n'\n";
      if (record == "C") script += "printf '%s\\r\\n' \"$CMDLINE\"\n";
      if (record.compare(0, 2, "E ") == 0) endCode = record.substr(2);
    }
  }
  script += "exit " + endCode + "\n";
  std::string exe = standin::HostPath(program[0] + ".EXE");
  std::ofstream(exe, std::ios::binary | std::ios::trunc) << script;
  chmod(exe.c_str(), 0755);
  if (!map.empty() && standin::Upper(map[0]) != "NUL") {
    std::ofstream(standin::HostPath(map[0] + ".MAP"), std::ios::binary | std::ios::trunc)
        << "Map of " << program[0] << "\r\n";
  }
  return 0;
}
