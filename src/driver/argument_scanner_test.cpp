#include "driver/argument_scanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/next_token.h"
#include "driver/option_sets.h"
#include "platform/dos_services.h"
#include "support/driver_test_fixture.h"

namespace zel {
namespace testing {
namespace {

// ---------------------------------------------------------------- tokens

std::vector<std::string> TokensOf(const std::string& text) {
  LineText line = text.c_str();
  std::vector<std::string> tokens;
  uint16_t position = 1;
  NameText token;
  for (NextToken(line, position, token); !token.IsEmpty(); NextToken(line, position, token)) {
    tokens.push_back(TextOf(token));
  }
  return tokens;
}

TEST(NextTokenTest, CutsAtSeparatorsAndSplittingSlashes) {
  struct Case {
    const char* line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {" ,\t, ", {}},
      {"A,B\tC  D", {"A", "B", "C", "D"}},
      {"PROG/O/E", {"PROG", "/O", "/E"}},
      {"//", {"//"}},
      {"A/B", {"A/B"}},
      {"C:/SRC/X", {"C:", "/SRC", "/X"}},
      // A slash at the end of the line or before a separator stays with the
      // token; it splits only when something follows it.
      {"/O/", {"/O/"}},
      {"/O/ X", {"/O/", "X"}},
      {"PROG/O/,X", {"PROG", "/O/", "X"}},
      {"\x81/AB/C", {"\x81/AB", "/C"}},  // single bytes: no lead-byte rule
  };
  for (const Case& c : cases) EXPECT_EQ(TokensOf(c.line), c.tokens) << "line: " << c.line;
}

TEST(NextTokenTest, KeepsTheFirst80BytesOfALongToken) {
  std::string longName(100, 'A');
  std::vector<std::string> tokens = TokensOf(longName + " B");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], std::string(80, 'A'));
  EXPECT_EQ(tokens[1], "B");
}

// ------------------------------------------------------------ option sets

std::string AfterAdding(const std::vector<std::string>& items) {
  OptionSet set;
  for (const std::string& item : items) AddOption(set, LineText(item.c_str()));
  return TextOf(set);
}

TEST(OptionSetTest, AddsWholeItemsOnce) {
  struct Case {
    std::vector<std::string> items;
    const char* set;
  };
  const Case cases[] = {
      {{"/O ", "/O "}, "/O "},
      {{"/O ", "-O "}, "/O -O "},
      {{"/AH ", "/A "}, "/AH /A "},
      {{"/A ", "/AH "}, "/A /AH "},
      // An item that merely ends another one is still added.
      {{"QB.LIB ", "B.LIB "}, "QB.LIB B.LIB "},
      {{"AX ", "X "}, "AX X "},
      {{"AX ", "X ", "X "}, "AX X "},
      {{"X ", "AX ", "X "}, "X AX "},
  };
  for (const Case& c : cases) EXPECT_EQ(AfterAdding(c.items), c.set);
}

TEST(OptionSetTest, CutsAtTheCapacity) {
  OptionSet set;
  std::string item75 = std::string(74, 'A') + " ";
  AddOption(set, LineText(item75.c_str()));
  AddOption(set, "/LONG ");  // only "/LONG" fits
  AddOption(set, "/E ");     // no room left
  EXPECT_EQ(TextOf(set), item75 + "/LONG");
}

TEST(OptionSetTest, RemovesWholeItemsOnly) {
  struct Case {
    const char* set;
    const char* item;
    const char* after;
  };
  const Case cases[] = {
      {"/O /E ", "/O ", "/E "},
      {"/O /E ", "/E ", "/O "},
      {"/O /E ", "/X ", "/O /E "},
      {"/AH ", "/A ", "/AH "},
      {"QB.LIB B.LIB ", "B.LIB ", "QB.LIB "},
      {"QB.LIB ", "B.LIB ", "QB.LIB "},
      {"AX X ", "X ", "AX "},
  };
  for (const Case& c : cases) {
    OptionSet set = c.set;
    RemoveOption(set, c.item);
    EXPECT_EQ(TextOf(set), c.after) << "removing '" << c.item << "' from '" << c.set << "'";
  }
}

// ---------------------------------------------------------------- the scan

class ScanArgumentsTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Directory("SRC");
    Directory("WORK/SUB.LIB");
    for (const char* name : {"WORK/PROG.BAS", "WORK/A.BAS", "WORK/B.BAS", "WORK/X.OBJ",
                             "WORK/PROG.OBJ", "WORK/PROG.ASM", "WORK/QB.LIB", "WORK/B.LIB",
                             "WORK/SUB.LIB/X.OBJ", "SRC/PROG"}) {
      File(name);
    }
  }

  // Scans each line of the text in a call of its own.
  static void ScanLines(const std::string& text) {
    std::istringstream lines(text);
    std::string each;
    while (std::getline(lines, each)) {
      LineText line = each.c_str();
      ScanArguments(line);
    }
  }

  // The state as one text: the sets, /T, the flags that changed, the sources.
  static std::string Summary() {
    std::string text;
    auto field = [&text](const char* name, const std::string& value) {
      if (!value.empty()) text += std::string(name) + "[" + value + "]";
    };
    field("C", TextOf(driverState.compileOptions));
    field("L", TextOf(driverState.linkOptions));
    field("B", TextOf(driverState.libraryList));
    field("R", TextOf(driverState.runOptions));
    field("T", TextOf(driverState.errorFileName));
    if (!driverState.linkWanted) text += "nolink";
    if (!driverState.checkDates) text += "nodates";
    if (driverState.runWanted) text += "run";
    for (const std::string& source : Sources()) text += " " + source;
    return text;
  }
};

TEST_F(ScanArgumentsTest, ClassifiesEveryToken) {
  struct Case {
    const char* lines;
    const char* summary;
  };
  const Case cases[] = {
      // nothing to do
      {"", ""},
      {" ,, , ", ""},
      {"#PROG /O", ""},
      {"# PROG /O", ""},
      // files: upper case, ".BAS" for names without a dot, as written otherwise
      {"prog /o", "C[/O ] C:\\WORK\\PROG.BAS"},
      {"A,B", " C:\\WORK\\A.BAS C:\\WORK\\B.BAS"},
      {"PROG/O/E", "C[/O /E ] C:\\WORK\\PROG.BAS"},
      {"/O,/E", "C[/O /E ]"},
      {"PROG.OBJ PROG.ASM ..\\SRC\\PROG", " C:\\WORK\\PROG.OBJ C:\\WORK\\PROG.ASM C:\\SRC\\PROG"},
      {"PROG #A B", " C:\\WORK\\PROG.BAS"},
      // libraries: recorded as written, each whole item once
      {"sub.lib\\x.obj", "B[SUB.LIB\\X.OBJ ]"},  // ".LIB" anywhere: a library
      {"QB.LIB B.LIB QB.LIB", "B[QB.LIB B.LIB ]"},
      // options stored as written, -O apart from /O, removals by prefix
      {"/O /O -O", "C[/O -O ]"},
      {"/O -O /O-", "C[-O ]"},
      {"/O -O -O-", "C[/O ]"},
      {"/AH /AH-", ""},
      {"/AH -AH-", "C[/AH ]"},
      {"/AH /A", "C[/AH /A ]"},
      {"-AH", "C[/AH ]"},
      {"/O /X-", "C[/O ]"},
      {"/", "C[/ ]"},
      {"-", "C[/ ]"},
      // two-byte flags and the emptying of the compile options
      {"-B /C", "nolinknodates"},
      {"/B -C", "nolinknodates"},
      {"/O // /E", "C[/E ]"},
      {"/O /-", ""},
      {"/O -/", ""},
      {"/O --", ""},
      {"/O /LINK /M //", "L[/M ]"},
      // the floating-point choice replaced in place
      {"/FPI /FPA", "C[/FPA ]"},
      {"/FPI -FPA", "C[/FPA ]"},
      {"/FP /E /FPI", "C[/FPI/E ]"},
      {"/FPI /FPABC", "C[/FPA ]"},
      {"/FPI /FS", "C[/FSI ]"},
      {"/O /FPI /LINK /FPA", "C[/O /FPA ]"},
      {"/LINK /FS", "C[/FS ]"},
      // the error file
      {"/TERR.LOG", "T[ERR.LOG]"},
      {"-terr.log", "T[ERR.LOG]"},
      {"/T", "C[/T ]"},
      // "/RUN" and "/LINK" for the rest of their line only
      {"/RUN /X PROG.BAS #C", "R[/X PROG.BAS ]run"},
      {"/run a b a", "R[A B ]run"},
      {"/RUN AX X", "R[AX X ]run"},
      {"/LINK /M X.OBJ", "L[/M ] C:\\WORK\\X.OBJ"},
      {"/LINK /M\n/E", "C[/E ]L[/M ]"},
      {"/RUN A\nB", "R[A ]run C:\\WORK\\B.BAS"},
      {"/LINK /M-\n/M", "C[/M ]"},
      {"/LINK /M\n/LINK /M-", ""},
  };
  for (const Case& c : cases) {
    ResetDriverState();
    ScanLines(c.lines);
    EXPECT_EQ(Summary(), c.summary) << "lines: " << c.lines;
  }
}

TEST_F(ScanArgumentsTest, UpperCasesTheLineInPlace) {
  LineText line = "prog /o";
  ScanArguments(line);
  EXPECT_EQ(TextOf(line), "PROG /O");
}

TEST_F(ScanArgumentsTest, FindsLibrariesAlongLib) {
  Directory("LIBS");
  File("LIBS/MATH.LIB");
  ScopedEnvironment lib("LIB", "C:\\NONE;C:\\LIBS");
  ScanLines("math.lib");
  EXPECT_EQ(Summary(), "B[MATH.LIB ]");
}

TEST_F(ScanArgumentsTest, MissingLibraryEndsTheRunAndTheLine) {
  EndOfRun end = CatchEnd([] { ScanLines("/O nope.lib /E PROG"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't find : NOPE.LIB\r\n");
  EXPECT_EQ(Summary(), "C[/O ]");
}

TEST_F(ScanArgumentsTest, MissingSourceEndsTheRun) {
  EndOfRun end = CatchEnd([] { ScanLines("nothere /O"); });
  EXPECT_EQ(end.haltCode, 10000);
  EXPECT_EQ(end.output, "\r\nCan't find : NOTHERE.BAS\r\n");
  EXPECT_EQ(Summary(), "");
}

TEST_F(ScanArgumentsTest, LibraryAndSourceAreLookedForInTheCurrentDirectory) {
  Directory("WORK/SUB");
  File("WORK/SUB/SUBLIB.LIB");
  File("WORK/SUB/PROG.BAS");
  ChangeDirectory("C:\\WORK\\SUB");
  ScanLines("SUBLIB.LIB PROG");
  EXPECT_EQ(Summary(), "B[SUBLIB.LIB ] C:\\WORK\\SUB\\PROG.BAS");
}

TEST_F(ScanArgumentsTest, AFullCompileSetTakesNoMore) {
  std::string options;
  for (int i = 0; i < 20; ++i) options += "/X" + std::string(1, static_cast<char>('A' + i)) + " ";
  ScanLines(options);  // 20 items of 4 bytes: exactly 80
  EXPECT_EQ(driverState.compileOptions.Length(), 80);
  ScanLines("/ZZ");
  EXPECT_EQ(TextOf(driverState.compileOptions), options);
}

}  // namespace
}  // namespace testing
}  // namespace zel
