// Writes the benchmark projects into a scratch directory:
//
//   bench_generate DIR LISTING_LINES [UNRELATED...]
//
// DIR/W<N> for each number N of UNRELATED files (DIR/W0 when none is
// given): a project at the driver's limit of 40 sources, 34 BASIC sources
// chained by $USES (MAIN.BAS uses B02.BAS, which uses B03.BAS, ...; every
// fifth also uses an assembler source), 6 assembler sources, include files
// and a ZEL.CFG; beside them the same build as a Makefile and a
// build.ninja, the response file LINK.RSP that the driver would write, and
// floor.txt, the driver's 41 tool runs for bench_floor (tools in DIR/BIN),
// and N empty files with DOS names of their own (U000001.DAT, ...) that no
// build uses, as a large source directory holds them. Every source is
// dated 2020, so that objects made now are newer.
//
// DIR/LIST: a failed compile's listing BIG.LST of about LISTING_LINES lines,
// with page headers, error messages (some continued on the next line) and
// include files nested five deep, and the source BIG.BAS it belongs to.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

namespace {

constexpr int basicCount = 34;
constexpr int everyAssembler = 5;  // B05, B10, ... each use one assembler source
constexpr int optionEvery = 7;     // B07, B14, ... carry "$OPTION /E"
constexpr time_t sourceTime = 1577880000;  // 2020-01-01

struct Source {
  std::string name;  // name part: MAIN, B02, A01
  bool basic;
  std::string options;  // the compile options it is built with
};

bool Write(const std::string& path, const std::string& bytes, bool dated = true) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
    perror(path.c_str());
    return false;
  }
  if (!dated) return true;
  utimbuf times{sourceTime, sourceTime};
  return utime(path.c_str(), &times) == 0;
}

std::string Numbered(const char* prefix, int number) {
  char text[16];
  snprintf(text, sizeof text, "%s%02d", prefix, number);
  return text;
}

std::string BasicName(int module) { return module == 1 ? "MAIN" : Numbered("B", module); }

// The BASIC source of module i: its leading lines name what it uses.
std::string BasicSource(int module, int assembler) {
  std::string name = BasicName(module);
  std::string text = "' " + name + ".BAS - module " + std::to_string(module) + " of the benchmark project.\r\n";
  std::string uses;
  if (module < basicCount) uses += " " + BasicName(module + 1) + ".BAS";
  if (assembler > 0) uses += " " + Numbered("A", assembler) + ".ASM";
  if (!uses.empty()) text += "' $USES" + uses + "\r\n";
  if (module % optionEvery == 0) text += "' $OPTION /E\r\n";
  text += "' $INCLUDE: 'COMMON.BI'\r\n";
  text += "REM $INCLUDE: 'TYPES.BI'\r\n";
  text += "DEFINT A-Z\r\n";
  text += "DECLARE SUB Work" + std::to_string(module) + " ()\r\n";
  text += "DIM SHARED Table" + std::to_string(module) + "(100)\r\n\r\n";
  text += "SUB Work" + std::to_string(module) + "\r\n";
  for (int line = 1; line <= 60; ++line) {
    text += "  Table" + std::to_string(module) + "(" + std::to_string(line) + ") = " + std::to_string(line * module) +
            "\r\n";
  }
  text += "  PRINT \"module " + std::to_string(module) + "\"\r\nEND SUB\r\n";
  return text;
}

std::string AssemblerSource(int number) {
  std::string text = "; " + Numbered("A", number) + ".ASM - an assembler routine of the benchmark project.\r\n";
  text += "        .MODEL MEDIUM\r\n        .CODE\r\n        PUBLIC ROUTINE" + std::to_string(number) + "\r\n";
  text += "ROUTINE" + std::to_string(number) + " PROC FAR\r\n";
  for (int line = 0; line < 30; ++line) text += "        NOP\r\n";
  text += "        RET\r\nROUTINE" + std::to_string(number) + " ENDP\r\n        END\r\n";
  return text;
}

// The sources in the order the driver's table holds them.
std::vector<Source> TableOrder() {
  std::vector<Source> sources;
  int assembler = 0;
  std::vector<Source> pendingAssembler;
  for (int module = 1; module <= basicCount; ++module) {
    std::string options = module % optionEvery == 0 ? "/O /E" : "/O";
    sources.push_back({BasicName(module), true, options});
    // Module i's $USES appends module i+1 and then its assembler source;
    // module i+1 stands in the table before that assembler source.
    for (Source& pending : pendingAssembler) sources.push_back(pending);
    pendingAssembler.clear();
    if (module % everyAssembler == 0) pendingAssembler.push_back({Numbered("A", ++assembler), false, ""});
  }
  for (Source& pending : pendingAssembler) sources.push_back(pending);
  return sources;
}

std::string BasicTail(const Source& s) { return s.name + ",," + s.name + "," + s.options; }

// N empty files that the build does not use.
bool WriteUnrelated(const std::string& work, long count) {
  for (long i = 1; i <= count; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/U%06ld.DAT", i);
    FILE* file = fopen((work + name).c_str(), "wb");
    if (file == nullptr || fclose(file) != 0) {
      perror(name);
      return false;
    }
  }
  return true;
}

bool WriteProject(const std::string& dir, const std::string& binDir, long unrelated) {
  std::string project = "W" + std::to_string(unrelated);
  std::string work = dir + "/" + project;
  mkdir(work.c_str(), 0755);
  bool ok = WriteUnrelated(work, unrelated);
  int assembler = 0;
  for (int module = 1; module <= basicCount; ++module) {
    int uses = module % everyAssembler == 0 ? ++assembler : 0;
    ok = ok && Write(work + "/" + BasicName(module) + ".BAS", BasicSource(module, uses));
  }
  for (int number = 1; number <= assembler; ++number) {
    ok = ok && Write(work + "/" + Numbered("A", number) + ".ASM", AssemblerSource(number));
  }
  ok = ok && Write(work + "/COMMON.BI", "' COMMON.BI\r\nCONST Limit = 100\r\n' $INCLUDE: 'CONST.BI'\r\n");
  ok = ok && Write(work + "/TYPES.BI", "' TYPES.BI\r\nTYPE Pair\r\n  a AS INTEGER\r\n  b AS INTEGER\r\nEND TYPE\r\n");
  ok = ok && Write(work + "/CONST.BI", "' CONST.BI\r\nCONST Size = 40\r\n");
  ok = ok && Write(work + "/ZEL.CFG", "# The benchmark project.\r\n/O\r\n/LINK /NOE\r\n");

  std::vector<Source> sources = TableOrder();
  std::string response, floor, objects;
  std::string makefile = "# The benchmark project's build as a makefile (bench_generate).\n.SUFFIXES:\n";
  std::string ninja = "# The benchmark project's build for ninja (bench_generate).\n"
                      "rule bc\n  command = BC.EXE $name,,$name,$options\n"
                      "rule masm\n  command = MASM.EXE $name;\n"
                      "rule link\n  command = LINK.EXE @LINK.RSP\n";
  std::string rules;
  for (size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    response += "C:\\" + project + "\\" + s.name + (i + 1 < sources.size() ? " +" : "") + "\r\n";
    objects += " " + s.name + ".OBJ";
    if (s.basic) {
      floor += binDir + "/BC.EXE " + BasicTail(s) + "\n";
      rules += s.name + ".OBJ: " + s.name + ".BAS\n\tBC.EXE " + BasicTail(s) + "\n";
      ninja += "build " + s.name + ".OBJ: bc " + s.name + ".BAS\n  name = " + s.name + "\n  options = " + s.options +
               "\n";
    } else {
      floor += binDir + "/MASM.EXE " + s.name + ";\n";
      // "\;" keeps make from handing the line to /bin/sh (which would
      // also take the ";" away): make then starts MASM itself with "A01;".
      rules += s.name + ".OBJ: " + s.name + ".ASM\n\tMASM.EXE " + s.name + "\\;\n";
      ninja += "build " + s.name + ".OBJ: masm " + s.name + ".ASM\n  name = " + s.name + "\n";
    }
  }
  response += "C:\\" + project + "\\MAIN\r\nNUL\r\n/NOE ;\r\n";
  floor += binDir + "/LINK.EXE @LINK.RSP\n";
  makefile += "MAIN.EXE:" + objects + "\n\tLINK.EXE @LINK.RSP\n" + rules;
  ninja += "build MAIN.EXE: link" + objects + "\ndefault MAIN.EXE\n";
  return ok && Write(work + "/LINK.RSP", response, false) && Write(work + "/floor.txt", floor, false) &&
         Write(work + "/Makefile", makefile, false) && Write(work + "/build.ninja", ninja, false);
}

// --- the listing ---------------------------------------------------------

constexpr int includeDepth = 5;
constexpr int includeLines = 372;  // lines of each include file
constexpr int mainLinesPerBlock = 40;  // main source lines per include of I1.BI
constexpr int linesPerPage = 57;
constexpr int errorEvery = 250;  // listed source lines per error message

struct Listing {
  std::string bytes;
  long sourceLines = 0;
  long lines = 0;
  long errors = 0;

  void Line(const std::string& text) {
    bytes += text;
    bytes += "\r\n";
    ++lines;
  }

  void SourceLine(const std::string& statement) {
    if (sourceLines % linesPerPage == 0 && sourceLines > 0) {
      Line("\x0c" "Benchmark BASIC listing                               Page " +
           std::to_string(sourceLines / linesPerPage + 1));
      Line(" Offset  Data    Source Line");
      Line("");
    }
    char header[17];
    snprintf(header, sizeof header, " %04lX   %04lX    ", (sourceLines * 6) & 0xFFFF, (sourceLines % 4096) + 1);
    Line(header + statement);
    ++sourceLines;
    if (sourceLines % errorEvery == 0) Error();
  }

  // Every fifth message is long: 79 bytes, continued on the next line.
  void Error() {
    ++errors;
    std::string line = "                ^ \x07 Syntax error in statement " + std::to_string(errors);
    if (errors % 5 != 0) {
      Line(line);
      return;
    }
    line += " - the message goes on past the end";
    while (line.size() < 79) line += '.';
    Line(line.substr(0, 79));
    Line("                of the listing line");
  }
};

std::string IncludeName(int level) { return "I" + std::to_string(level) + ".BI"; }

std::string IncludeLine(int level) { return "' $INCLUDE: '" + IncludeName(level) + "'"; }

std::string IncludeText(int level, int line) {
  if (line == 1 && level < includeDepth) return IncludeLine(level + 1);
  return "DIM SHARED V" + std::to_string(level) + "x" + std::to_string(line) + " AS INTEGER";
}

void ListInclude(Listing& listing, int level) {
  for (int line = 1; line <= includeLines; ++line) {
    listing.SourceLine(IncludeText(level, line));
    if (line == 1 && level < includeDepth) ListInclude(listing, level + 1);
  }
}

std::string MainText(long block, int line) {
  if (line == 0) return IncludeLine(1);
  return "PRINT \"block " + std::to_string(block) + " line " + std::to_string(line) + "\"";
}

bool WriteListing(const std::string& dir, long wanted) {
  std::string list = dir + "/LIST";
  mkdir(list.c_str(), 0755);
  long perBlock = mainLinesPerBlock + includeDepth * includeLines;
  long blocks = wanted / (perBlock + perBlock * 3 / linesPerPage);
  if (blocks < 1) blocks = 1;
  Listing listing;
  std::string source;
  for (long block = 0; block < blocks; ++block) {
    for (int line = 0; line < mainLinesPerBlock; ++line) {
      listing.SourceLine(MainText(block, line));
      source += MainText(block, line) + "\r\n";
      if (line == 0) ListInclude(listing, 1);
    }
  }
  bool ok = Write(list + "/BIG.BAS", source) && Write(list + "/BIG.LST", listing.bytes, false);
  for (int level = 1; level <= includeDepth; ++level) {
    std::string text;
    for (int line = 1; line <= includeLines; ++line) text += IncludeText(level, line) + "\r\n";
    ok = ok && Write(list + "/" + IncludeName(level), text);
  }
  printf("%ld %ld\n", listing.lines, listing.errors);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: bench_generate DIR LISTING_LINES [UNRELATED...]\n");
    return 2;
  }
  std::string dir = argv[1];
  std::string bin = dir + "/BIN";
  bool ok = true;
  for (int i = 3; i < argc; ++i) ok = ok && WriteProject(dir, bin, atol(argv[i]));
  if (argc == 3) ok = WriteProject(dir, bin, 0);
  return ok && WriteListing(dir, atol(argv[2])) ? 0 : 1;
}
