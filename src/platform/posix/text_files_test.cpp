// Text files: the DOS reading rules, CR LF on writing, the standard streams,
// the file stamp, and the end of the run on an input or output failure.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/text_file.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"
#include "support/program_end.h"

namespace zel {
namespace {

using testing::Dos;
using testing::DosSandbox;
using testing::Text;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.MakeDirectory("work");
    box.StartDos("C=" + box.Root(), "work");
  }
  void TearDown() override { unsetenv("ZEL_DRIVES"); }

  // Every line of a file with these bytes, read into texts of capacity 5 or
  // 255, until the end of the file.
  template <uint16_t Capacity>
  std::vector<std::string> Lines(const std::string& bytes) {
    box.WriteFile("work/in.txt", bytes);
    TextFile file;
    std::vector<std::string> lines;
    if (OpenTextFile(file, "IN.TXT") != dosOk) return {"<cannot open>"};
    while (!AtEndOfFile(file) && lines.size() < 100) {
      BoundedString<Capacity> line = "junk";
      ReadLine(file, line);
      lines.push_back(Text(line));
    }
    // Reads at the end give empty lines.
    for (int i = 0; i < 2; ++i) {
      BoundedString<Capacity> line = "junk";
      ReadLine(file, line);
      if (!line.IsEmpty() || line.bytes[0] != 0) lines.push_back("<after the end: " + Text(line) + ">");
    }
    CloseTextFile(file);
    return lines;
  }

  DosSandbox box;
};

using LineList = std::vector<std::string>;

// Passing over the lines without a "$" keeps the reading rules: the lines
// read in between are the ones that hold one, and every line is counted
// once, whatever ends it, also where a line or its CR LF crosses the
// 4 KB buffer.
TEST_F(TextFileTest, SkipLineWithoutPassesOverExactlyTheOtherLines) {
  std::string bytes = "a\r\n$b\rc\n\nd$\r\n";
  bytes += std::string(4095 - bytes.size(), 'x') + "\r\n$e\r\n";  // the CR LF crosses the buffer
  bytes += std::string(5000, 'y') + "\r\n";                           // a line longer than the buffer
  bytes += "$f\x1a$g\r\n";                                             // Ctrl-Z ends the file
  box.WriteFile("work/in.txt", bytes);
  TextFile file;
  ASSERT_EQ(OpenTextFile(file, "IN.TXT"), dosOk);
  int lines = 0;
  LineList held;
  while (!AtEndOfFile(file)) {
    ++lines;
    if (SkipLineWithout(file, '$')) continue;
    LineText line;
    ReadLine(file, line);
    if (line.FindByte('$') != 0) held.push_back(Text(line));
  }
  CloseTextFile(file);
  EXPECT_EQ(lines, static_cast<int>(Lines<255>(bytes).size()));
  EXPECT_EQ(held, (LineList{"$b", "d$", "$e", "$f"}));
}

TEST_F(TextFileTest, ReadingRules) {
  struct Case {
    std::string bytes;
    LineList lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},        // a lone LF ends a line too
      {"a\rb\r", {"a", "b"}},        // so does a lone CR
      {"a\r\nb", {"a", "b"}},        // a last line without a line end
      {"a\r\r\nb", {"a", "", "b"}},  // only one LF belongs to a CR
      {"a\r\n\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"\n", {""}},
      {"a\x1a" "b\r\nc", {"a"}},  // Ctrl-Z ends the file, within a line too
      {"a\r\n\x1a\r\nc", {"a"}},
      {"\x1a" "abc", {}},
      {"a\r\x1a", {"a"}},
      {std::string("a\0b\xff\t\x1b", 6), {std::string("a\0b\xff\t\x1b", 6)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines<255>(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST_F(TextFileTest, LongerLinesKeepTheirFirstBytes) {
  struct Case {
    std::string bytes;
    LineList lines;
  } cases[] = {
      {"abcdefgh\r\nxy", {"abcde", "xy"}},
      {"abcdefgh\nxy", {"abcde", "xy"}},
      {"abcde\r\nxy", {"abcde", "xy"}},
      {"abcdefgh", {"abcde"}},
      {"abcdef\x1a" "gh", {"abcde"}},
      {"abcdef\r", {"abcde"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines<5>(c.bytes), c.lines) << ::testing::PrintToString(c.bytes);
}

TEST_F(TextFileTest, LinesAcrossTheReadBuffer) {
  // The CR is the last byte of the first buffer, its LF the first of the next.
  std::string bytes = std::string(textBufferSize - 1, 'x') + "\r\n" + "y\r\n" + std::string(5000, 'z') + "\nw";
  EXPECT_EQ(Lines<255>(bytes), (LineList{std::string(255, 'x'), "y", std::string(255, 'z'), "w"}));
  bytes = std::string(textBufferSize, 'x') + "\x1a" "more";
  EXPECT_EQ(Lines<255>(bytes), (LineList{std::string(255, 'x')}));
}

TEST_F(TextFileTest, WritingEndsLinesWithCrLf) {
  TextFile file;
  ASSERT_EQ(CreateTextFile(file, "out.txt"), dosOk);
  WriteText(file, "one");
  WriteLineEnd(file);
  WriteNumber(file, -42);
  WriteText(file, LineText(" and "));
  WriteNumber(file, 12345);
  WriteLineEnd(file);
  WriteLineEnd(file);
  CloseTextFile(file);
  EXPECT_EQ(box.ReadFile("work/OUT.TXT"), "one\r\n-42 and 12345\r\n\r\n");  // a new file gets the DOS name
  EXPECT_FALSE(box.Exists("work/out.txt"));

  // A long file passes through the buffer whole; an existing file in any
  // case is emptied and rewritten in place.
  box.WriteFile("work/Old.Txt", "old contents that are longer");
  ASSERT_EQ(CreateTextFile(file, "OLD.TXT"), dosOk);
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    WriteText(file, "line ");
    WriteNumber(file, i);
    WriteLineEnd(file);
    expected += "line " + std::to_string(i) + "\r\n";
  }
  CloseTextFile(file);
  EXPECT_EQ(box.ReadFile("work/Old.Txt"), expected);
  EXPECT_FALSE(box.Exists("work/OLD.TXT"));
}

TEST_F(TextFileTest, OpenAndCreateFailures) {
  box.MakeDirectory("work/dir");
  TextFile file;
  EXPECT_EQ(OpenTextFile(file, "MISSING.TXT"), dosFileNotFound);
  EXPECT_EQ(OpenTextFile(file, "NODIR\\X.TXT"), dosPathNotFound);
  EXPECT_EQ(OpenTextFile(file, "DIR"), dosAccessDenied);
  EXPECT_NE(OpenTextFile(file, "*.TXT"), dosOk);
  EXPECT_EQ(CreateTextFile(file, "NODIR\\X.TXT"), dosPathNotFound);
  EXPECT_EQ(CreateTextFile(file, "DIR"), dosAccessDenied);
  EXPECT_NE(CreateTextFile(file, "X*.TXT"), dosOk);
  EXPECT_NE(CreateTextFile(file, "C:\\WORK\\"), dosOk);
  EXPECT_NE(CreateTextFile(file, "Q:\\X.TXT"), dosOk);
  EXPECT_EQ(file.mode, TextMode::closed);
}

TEST_F(TextFileTest, LongDosNamesAreShortenedToEightDotThree) {
  // As on DOS, a name keeps its first 8 bytes and its extension its first 3.
  TextFile file;
  ASSERT_EQ(CreateTextFile(file, "LONGFILENAME.TEXT"), dosOk);
  CloseTextFile(file);
  EXPECT_TRUE(box.Exists("work/LONGFILE.TEX"));
  box.WriteFile("work/X.LIB", "library");
  ASSERT_EQ(OpenTextFile(file, "X.LIBRARY"), dosOk);
  CloseTextFile(file);
  EXPECT_EQ(SearchFileInList("X.LIBRARY", ""), DosName("X.LIBRARY"));
  // Only a name of DOS name bytes is shortened: "X.LIB:" names nothing.
  EXPECT_EQ(SearchFileInList("X.LIB:", ""), DosName(""));
  EXPECT_NE(OpenTextFile(file, "X.LIB:"), dosOk);
}

TEST_F(TextFileTest, EmptyNameIsStandardOutputWhichStaysOpen) {
  ::testing::internal::CaptureStdout();
  TextFile file;
  ASSERT_EQ(CreateTextFile(file, ""), dosOk);
  WriteText(file, "report");
  WriteLineEnd(file);
  CloseTextFile(file);
  WriteConsole("console");
  WriteConsoleLineEnd();
  WriteConsole(LineText("after"));
  CloseTextFile(StandardOutput());
  WriteConsoleLineEnd();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "report\r\nconsole\r\nafter\r\n");
}

TEST_F(TextFileTest, EmptyNameIsStandardInput) {
  box.WriteFile("stdin.txt", "first\r\nsecond\nthird\x1a" "hidden");
  int saved = dup(0);
  int input = open(box.Host("stdin.txt").c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  dup2(input, 0);
  close(input);
  TextFile file;
  std::vector<std::string> lines;
  EXPECT_EQ(OpenTextFile(file, ""), dosOk);
  while (!AtEndOfFile(file)) {
    LineText line;
    ReadLine(file, line);
    lines.push_back(Text(line));
  }
  CloseTextFile(file);
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(lines, (LineList{"first", "second", "third"}));
}

TEST_F(TextFileTest, StampPacksTheLocalModificationTime) {
  testing::ScopedTimeZone zone("UTC0");
  box.WriteFile("work/a.txt", "a");
  box.WriteFile("work/b.txt", "b");
  box.WriteFile("work/c.txt", "c");
  box.WriteFile("work/old.txt", "old");
  struct tm when = {};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 3 - 1;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 8;
  time_t a = timegm(&when);
  box.SetModificationTime("work/a.txt", a);
  box.SetModificationTime("work/b.txt", a + 1);  // the same two-second step
  box.SetModificationTime("work/c.txt", a + 2);
  box.WriteFile("work/far.txt", "far");
  box.SetModificationTime("work/old.txt", 0);  // 1970: before DOS dates begin
  box.SetModificationTime("work/far.txt", 7271208000);  // 2200: after they end

  auto stampOf = [](const char* name) {
    TextFile file;
    if (OpenTextFile(file, Dos(name)) != dosOk) return uint32_t{0xFFFFFFFF};
    uint32_t stamp = GetFileStamp(file);
    CloseTextFile(file);
    return stamp;
  };
  const uint32_t date = (2021 - 1980) << 9 | 3 << 5 | 4;
  const uint32_t time = 5 << 11 | 6 << 5 | 8 / 2;
  EXPECT_EQ(stampOf("A.TXT"), date << 16 | time);
  EXPECT_EQ(stampOf("B.TXT"), date << 16 | time);
  EXPECT_EQ(stampOf("C.TXT"), (date << 16 | time) + 1);
  // Dates outside DOS's are held at its first and last stamp.
  EXPECT_EQ(stampOf("OLD.TXT"), uint32_t(1 << 5 | 1) << 16);
  EXPECT_EQ(stampOf("FAR.TXT"), uint32_t(127 << 9 | 12 << 5 | 31) << 16 | (23 << 11 | 59 << 5 | 29));

  {
    // Nine hours east of UTC, 20:06:08 is 05:06:08 on the next day.
    testing::ScopedTimeZone east("ZEL-9");
    when.tm_hour = 20;
    box.SetModificationTime("work/a.txt", timegm(&when));
    const uint32_t nextDate = (2021 - 1980) << 9 | 3 << 5 | 5;
    EXPECT_EQ(stampOf("A.TXT"), nextDate << 16 | time);
  }

  // Two files written seconds apart: the later one has the greater stamp,
  // also across a minute, an hour, a day, a month and a year.
  for (time_t base : {a, a + 52, a + 3600 - 3, timegm(&when) - 20 * 3600 - 4}) {
    box.SetModificationTime("work/a.txt", base);
    box.SetModificationTime("work/b.txt", base + 4);
    EXPECT_LT(stampOf("A.TXT"), stampOf("B.TXT")) << base;
  }
  when = {};
  when.tm_year = 2020 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 31;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 58;
  box.SetModificationTime("work/a.txt", timegm(&when));
  box.SetModificationTime("work/b.txt", timegm(&when) + 2);
  EXPECT_LT(stampOf("A.TXT"), stampOf("B.TXT"));
  EXPECT_EQ(stampOf("B.TXT"), uint32_t((2021 - 1980) << 9 | 1 << 5 | 1) << 16);

  TextFile closed;
  closed.mode = TextMode::closed;
  EXPECT_EQ(GetFileStamp(closed), 0u);
}

TEST_F(TextFileTest, WriteFailureEndsTheRunWithAMessage) {
  TextFile file;
  ASSERT_EQ(CreateTextFile(file, "FULL.TXT"), dosOk);
  // A file that may not grow past 8 KB: the host says so as of a full disk.
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit limit = {8192, before.rlim_max};
  void (*signalBefore)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ::testing::internal::CaptureStdout();
  uint16_t halt = 0;
  try {
    for (int i = 0; i < 10000; ++i) WriteText(file, "some text that fills the buffer ");
    CloseTextFile(file);
  } catch (const testing::ProgramEnded& end) {
    halt = end.haltCode;
  }
  std::string output = ::testing::internal::GetCapturedStdout();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, signalBefore);
  EXPECT_EQ(halt, 10000);
  EXPECT_NE(output.find("FULL.TXT"), std::string::npos) << output;
  EXPECT_NE(output.find("disk full"), std::string::npos) << output;
  EXPECT_EQ(output.substr(output.size() - 2), "\r\n");

  // The console works as before in the next run.
  box.StartDos("C=" + box.Root(), "work");
  ::testing::internal::CaptureStdout();
  WriteConsole("next run");
  WriteConsoleLineEnd();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "next run\r\n");
}

TEST_F(TextFileTest, ConsoleFailureEndsTheRunWithAMessageOnStandardError) {
  fflush(stdout);
  int saved = dup(1);
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  dup2(full, 1);
  close(full);
  ::testing::internal::CaptureStderr();
  uint16_t halt = 0;
  try {
    WriteConsole("lost");
    WriteConsoleLineEnd();
  } catch (const testing::ProgramEnded& end) {
    halt = end.haltCode;
  }
  std::string errors = ::testing::internal::GetCapturedStderr();
  dup2(saved, 1);
  close(saved);
  EXPECT_EQ(halt, 10000);
  EXPECT_NE(errors.find("standard output"), std::string::npos) << errors;
  EXPECT_NE(errors.find("disk full"), std::string::npos) << errors;
}

TEST_F(TextFileTest, ReadFailureEndsTheRunWithAMessage) {
  box.WriteFile("work/in.txt", "line\r\n");
  TextFile file;
  ASSERT_EQ(OpenTextFile(file, "IN.TXT"), dosOk);
  close(file.handle);  // the host takes the file away under the reader
  ::testing::internal::CaptureStdout();
  uint16_t halt = 0;
  try {
    LineText line;
    ReadLine(file, line);
  } catch (const testing::ProgramEnded& end) {
    halt = end.haltCode;
  }
  std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(halt, 10000);
  EXPECT_NE(output.find("IN.TXT"), std::string::npos) << output;
  EXPECT_NE(output.find("Read error"), std::string::npos) << output;
}

TEST_F(TextFileTest, WritingToAFileOpenForReadingEndsTheRun) {
  box.WriteFile("work/in.txt", "line\r\n");
  TextFile file;
  ASSERT_EQ(OpenTextFile(file, "IN.TXT"), dosOk);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(WriteText(file, "x"), testing::ProgramEnded);
  ::testing::internal::GetCapturedStdout();
  CloseTextFile(file);
  EXPECT_EQ(box.ReadFile("work/in.txt"), "line\r\n");
}

}  // namespace
}  // namespace zel
