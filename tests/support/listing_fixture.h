// Small listings for the report tests, written line by line: listed source
// lines, error lines, page headers, and a sandbox set up as a compile sees
// it (drive C: with the source's directory C:\WORK current).
#ifndef ZEL_TESTS_SUPPORT_LISTING_FIXTURE_H
#define ZEL_TESTS_SUPPORT_LISTING_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "report/include_stack.h"
#include "report/listing_converter.h"
#include "support/dos_sandbox.h"

namespace zel {
namespace testing {

// A listed source line: the 16-column header, then the statement.
inline std::string SourceLine(const std::string& statement) { return " 0030   0006    " + statement + "\r\n"; }

// The bytes of an error line without its line end: a caret column, the BEL
// and the message.
inline std::string ErrorBytes(const std::string& message) { return "                ^ \x07 " + message; }
inline std::string ErrorLine(const std::string& message) { return ErrorBytes(message) + "\r\n"; }

// An error line of exactly `length` bytes: the message padded with letters.
inline std::string ErrorLineOfLength(size_t length, const std::string& message) {
  std::string bytes = ErrorBytes(message);
  while (bytes.size() < length) bytes += static_cast<char>('a' + bytes.size() % 26);
  return bytes.substr(0, length) + "\r\n";
}
// The message that ErrorLineOfLength puts in the report.
inline std::string MessageOfLength(size_t length, const std::string& message) {
  std::string line = ErrorLineOfLength(length, message);
  return line.substr(20, line.size() - 22);
}

// A page header: a form feed line, title lines, and the empty line that ends it.
inline std::string PageHeader() {
  return "\x0c" "Zelmor BASIC Compiler listing                      Page 2\r\n"
         " Offset  Data    Source Line\r\n"
         "\r\n";
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartReportModule();
    sandbox_.MakeDirectory("WORK");
    sandbox_.StartDos("C=" + sandbox_.Root(), "WORK");
  }

  // Writes a file below C:\WORK.
  void Write(const std::string& name, const std::string& bytes) { sandbox_.WriteFile("WORK/" + name, bytes); }
  std::string Read(const std::string& name) { return sandbox_.ReadFile("WORK/" + name); }

  // Converts PROG.LST about PROG.BAS into the report file PROG.ERR and gives
  // the report's bytes.
  std::string Convert(const std::string& listing, bool expectedOk = true) {
    Write("PROG.LST", listing);
    bool ok = !expectedOk;
    ConvertListing("PROG.ERR", "PROG.BAS", "PROG.LST", ok);
    EXPECT_EQ(ok, expectedOk);
    return Read("PROG.ERR");
  }

  DosSandbox sandbox_;
  ScopedEnvironment path_{"PATH", nullptr};
  ScopedEnvironment include_{"INCLUDE", nullptr};
};

}  // namespace testing
}  // namespace zel

#endif
