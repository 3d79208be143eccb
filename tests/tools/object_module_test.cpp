// The object modules the stand-ins write, read back record by record:
// every record's length and checksum, the records a linker needs in their
// order, the code and fixups of the statements, and the limits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/assembler_object.h"
#include "tools/basic_object.h"
#include "tools/object_records.h"

namespace objects {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text += static_cast<char>(byte);
  return text;
}

// A module's records as read back, each checked on the way.
struct ReadModule {
  std::string bytes;  // what the records point into
  std::vector<Record> records;
  std::string types;  // one letter a record, for the order
  std::string statements;
  std::map<uint8_t, uint32_t> segmentLengths;  // from SEGDEF, by segment number
  std::map<uint8_t, uint32_t> dataLengths;     // LEDATA bytes, by segment number
};

char Letter(uint8_t type) {
  switch (type) {
    case moduleHeader: return 'T';
    case comment: return 'C';
    case listOfNames: return 'L';
    case segmentDefinition: return 'S';
    case groupDefinition: return 'G';
    case externalNames: return 'X';
    case publicNames: return 'P';
    case enumeratedData: return 'D';
    case fixups: return 'F';
    case moduleEnd: return 'M';
  }
  return '?';
}

ReadModule Read(const std::string& written) {
  ReadModule module;
  module.bytes = written;
  const std::string& bytes = module.bytes;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  uint32_t position = 0;
  Record record;
  uint8_t segments = 0;
  uint16_t lastDataLength = 0;
  for (;;) {
    ReadResult result = ReadRecord(data, static_cast<uint32_t>(bytes.size()), position, record);
    if (result == ReadResult::end) break;
    EXPECT_EQ(result, ReadResult::record) << "at byte " << position;
    if (result != ReadResult::record) break;
    // The length is right and the checksum makes the record add up to 0.
    const uint8_t* start = record.contents - 3;
    EXPECT_EQ(start[1] | start[2] << 8, record.length + 1);
    uint8_t sum = 0;
    for (uint32_t i = 0; i < record.length + 4u; ++i) sum = static_cast<uint8_t>(sum + start[i]);
    EXPECT_EQ(sum, 0) << "record " << module.records.size();
    EXPECT_LE(record.length, largestData + 4) << "record " << module.records.size();
    module.records.push_back(record);
    module.types += Letter(record.type);
    if (record.type == comment && record.contents[1] == statementComment) {
      module.statements.append(reinterpret_cast<const char*>(record.contents + 2), record.length - 2);
    }
    if (record.type == segmentDefinition) module.segmentLengths[++segments] = record.contents[1] | record.contents[2] << 8;
    if (record.type == enumeratedData) {
      lastDataLength = static_cast<uint16_t>(record.length - 3);
      EXPECT_LE(lastDataLength, largestData);
      module.dataLengths[record.contents[0]] += lastDataLength;
    }
    if (record.type == fixups) {
      // Each fixup stands inside the data record before it.
      for (uint16_t at = 0; at < record.length;) {
        uint16_t place = static_cast<uint16_t>((record.contents[at] & 3) << 8 | record.contents[at + 1]);
        uint8_t kind = (record.contents[at] >> 2) & 15;
        uint8_t method = record.contents[at + 2];
        EXPECT_LE(place + (kind == 3 ? 4 : 2), lastDataLength);
        at = static_cast<uint16_t>(at + 3 + ((method & 0x80) == 0 && ((method >> 4) & 7) < 3) +
                                   ((method & 0x08) == 0) + ((method & 0x04) == 0 ? 2 : 0));
      }
    }
  }
  EXPECT_EQ(position, bytes.size());
  return module;
}

// The stand-in compiler's module of these source lines.
class ModuleOf {
 public:
  explicit ModuleOf(const std::vector<std::string>& lines, uint16_t dataCapacity = 0xFFF0)
      : statements_(2000), data_(dataCapacity), names_(4096),
        module_({statements_.data(), 2000, data_.data(), dataCapacity, names_.data(), 4096}) {
    for (const std::string& line : lines) results_.push_back(Add(line));
  }
  AddResult Add(const std::string& line) {
    return module_.Add(ParseStatement(reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint16_t>(line.size())));
  }
  std::string Bytes() {
    std::string bytes(module_.Write("PROG.BAS", nullptr, 0), '\0');
    EXPECT_EQ(module_.Write("PROG.BAS", reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size())),
              bytes.size());
    return bytes;
  }
  const std::vector<AddResult>& Results() const { return results_; }
  BasicModule& Module() { return module_; }

 private:
  std::vector<ModuleStatement> statements_;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> names_;
  BasicModule module_;
  std::vector<AddResult> results_;
};

std::string Contents(const Record& record) { return std::string(reinterpret_cast<const char*>(record.contents), record.length); }

TEST(RecordWriterTest, WritesTypeLengthContentsAndChecksum) {
  uint8_t buffer[64];
  RecordWriter writer(buffer, sizeof buffer);
  writer.Begin(moduleHeader);
  writer.Name("A.BAS");
  writer.End();
  writer.Begin(publicNames);
  writer.Index(0x7F);
  writer.Index(0x80);
  writer.Index(0x1234);
  writer.Word(0xBEEF);
  writer.End();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), writer.Length()),
            Bytes({0x80, 0x07, 0x00, 0x05, 'A', '.', 'B', 'A', 'S', 0x2F,
                   0x90, 0x08, 0x00, 0x7F, 0x80, 0x80, 0x92, 0x34, 0xEF, 0xBE, 0x76}));
  EXPECT_FALSE(writer.Overflowed());

  RecordWriter counter(nullptr, 0);  // counts only
  counter.Begin(moduleHeader);
  counter.Name("A.BAS");
  counter.End();
  EXPECT_EQ(counter.Length(), 10u);
  RecordWriter small(buffer, 9);
  small.Begin(moduleHeader);
  small.Name("A.BAS");
  small.End();
  EXPECT_TRUE(small.Overflowed());
}

TEST(RecordReaderTest, TakesWholeRecordsOnly) {
  std::string good = Bytes({0x80, 0x03, 0x00, 0x01, 'A', 0x3B});
  std::string noChecksum = Bytes({0x80, 0x03, 0x00, 0x01, 'A', 0x00});
  struct Case {
    const char* name;
    std::string bytes;
    ReadResult result;
  } cases[] = {
      {"a whole record", good, ReadResult::record},
      {"a checksum of 0, not computed", noChecksum, ReadResult::record},
      {"a wrong checksum", Bytes({0x80, 0x03, 0x00, 0x01, 'A', 0x3C}), ReadResult::broken},
      {"cut short", good.substr(0, 5), ReadResult::broken},
      {"a length of 0", Bytes({0x80, 0x00, 0x00, 0x00}), ReadResult::broken},
      {"nothing", "", ReadResult::end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t position = 0;
    Record record;
    EXPECT_EQ(ReadRecord(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()),
                         position, record),
              c.result);
    if (c.result == ReadResult::record) {
      EXPECT_EQ(position, 6u);
      EXPECT_EQ(Contents(record), Bytes({0x01, 'A'}));
    }
  }
}

TEST(BasicStatementTest, ReadsTheStatementsTheCompilerTakes) {
  struct Case {
    const char* line;
    StatementKind kind;
    const char* text;
    uint8_t status;
  } cases[] = {
      {"PRINT \"Hello, world\"", StatementKind::print, "Hello, world", 0},
      {"  print\t\"a\"; \"b\"", StatementKind::print, "a", 0},
      {"PRINT \"open", StatementKind::print, "", 0},
      {"PRINT count", StatementKind::print, "", 0},
      {"PRINT", StatementKind::print, "", 0},
      {"PRINT command$", StatementKind::printTail, "", 0},
      {"PRINTER = 1", StatementKind::none, "", 0},
      {"END", StatementKind::end, "", 0},
      {"END 3", StatementKind::end, "", 3},
      {"end 300", StatementKind::end, "", 44},
      {"END -1", StatementKind::end, "", 255},
      {"SYSTEM 7", StatementKind::end, "", 7},
      {"END SUB", StatementKind::endSub, "", 0},
      {"END IF", StatementKind::none, "", 0},
      {"ENDING = 2", StatementKind::none, "", 0},
      {"SYSTEM SUB", StatementKind::none, "", 0},
      {"CALL Shout(a$)", StatementKind::call, "Shout", 0},
      {"CALL", StatementKind::none, "", 0},
      {"SUB Greet STATIC", StatementKind::sub, "Greet", 0},
      {"' PRINT \"no\"", StatementKind::none, "", 0},
      {"REM PRINT \"no\"", StatementKind::none, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    Statement statement = ParseStatement(reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint16_t>(line.size()));
    EXPECT_EQ(statement.kind, c.kind);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(statement.text), statement.textLength), c.text);
    EXPECT_EQ(statement.status, c.status);
  }
}

TEST(BasicObjectTest, AModuleWithEveryStatementReadsBack) {
  ModuleOf source({"PRINT \"Hi\"", "CALL Shout", "CALL Greet", "PRINT COMMAND$", "CALL shout", "END 3",
                   "SUB Greet STATIC", "PRINT \"in Greet\"", "END SUB"});
  ReadModule module = Read(source.Bytes());
  EXPECT_EQ(module.types, "TCLSSSSSGXPDFDFDDM");
  EXPECT_EQ(Contents(module.records[0]), Bytes({8}) + "PROG.BAS");
  EXPECT_EQ(module.statements, "P Hi\nK SHOUT\nK GREET\nC\nK SHOUT\nE 3\nS GREET\nP in Greet\nR\n");
  // Each segment holds as many bytes as its definition says.
  for (uint8_t segment = 1; segment <= 4; ++segment) {
    EXPECT_EQ(module.dataLengths[segment], module.segmentLengths[segment]) << "segment " << int(segment);
  }
  EXPECT_EQ(module.segmentLengths[5], 0x400u);  // the stack
  // One external, SHOUT, however often it is called; GREET is public.
  EXPECT_EQ(Contents(module.records[9]), Bytes({5}) + "SHOUT" + Bytes({0}));
  EXPECT_EQ(Contents(module.records[10]), Bytes({0, 3, 5}) + "GREET" + Bytes({0, 0, 0}));
  // The module level: DS, then PRINT "Hi" with the offset of its text.
  std::string code = Contents(module.records[11]);
  EXPECT_EQ(code.substr(0, 3 + 5 + 13),
            Bytes({1, 0, 0, 0xB8, 0, 0, 0x8E, 0xD8, 0xBA, 0, 0, 0xB9, 4, 0, 0xBB, 1, 0, 0xB4, 0x40, 0xCD, 0x21}));
  std::string fixupsOfCode = Contents(module.records[12]);
  EXPECT_EQ(fixupsOfCode.substr(0, 5 + 7), Bytes({0xC8, 0x01, 0x15, 1, 1, 0xC4, 0x06, 0x10, 1, 4, 0, 0}));
  // CALL SHOUT: far, to the external; CALL GREET: far, to the routines.
  EXPECT_EQ(fixupsOfCode.substr(12, 4), Bytes({0xCC, 0x13, 0x56, 1}));
  EXPECT_EQ(fixupsOfCode.substr(21, 7), Bytes({0xCC, 0x1D, 0x00, 3, 3, 0, 0}));
  EXPECT_EQ(Contents(module.records[15]), Bytes({2, 0, 0, 0xB8, 0x00, 0x4C, 0xCD, 0x21}));
  EXPECT_EQ(Contents(module.records[16]), Bytes({4, 0, 0}) + "Hi\r\n\r\nin Greet\r\n");
  // A main module, started at the first byte of its code.
  EXPECT_EQ(Contents(module.records.back()), Bytes({0xC1, 0x00, 1, 1, 0, 0}));
}

TEST(BasicObjectTest, ALargeModuleKeepsEveryRecordBelowTheLimit) {
  std::vector<std::string> lines;
  const std::string text(200, 'x');
  for (int i = 0; i < 300; ++i) lines.push_back("PRINT \"" + text + "\"");
  lines.push_back("CALL A");
  lines.push_back("SUB B");  // left open: it ends with the source
  for (int i = 0; i < 200; ++i) lines.push_back("CALL B");
  ModuleOf source(lines);
  ReadModule module = Read(source.Bytes());
  for (uint8_t segment = 1; segment <= 4; ++segment) {
    EXPECT_EQ(module.dataLengths[segment], module.segmentLengths[segment]) << "segment " << int(segment);
  }
  EXPECT_EQ(module.segmentLengths[4], 300u * 202);
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "P " + text + "\n";
  expected += "K A\nS B\n";
  for (int i = 0; i < 200; ++i) expected += "K B\n";
  EXPECT_EQ(module.statements, expected + "R\n");
}

TEST(BasicObjectTest, SaysWhatItCannotTake) {
  ModuleOf source({"SUB Twice", "END SUB", "sub twice", "PRINT \"12345678\"", "PRINT \"123456789\""}, 20);
  EXPECT_EQ(source.Results(),
            (std::vector<AddResult>{AddResult::added, AddResult::added, AddResult::duplicate, AddResult::added,
                                    AddResult::full}));
  EXPECT_STREQ(AddError(AddResult::full), "Program-memory overflow");
  EXPECT_STREQ(AddError(AddResult::duplicate), "Duplicate definition");
  EXPECT_EQ(AddError(AddResult::added), nullptr);
  // Too small a buffer gives no module.
  uint8_t buffer[64];
  EXPECT_EQ(source.Module().Write("PROG.BAS", buffer, sizeof buffer), 0u);
  Read(source.Bytes());
}

TEST(AssemblerObjectTest, EachProcedureIsAPublicFarReturn) {
  uint8_t names[64];
  AssemblerModule assembler(names, sizeof names);
  for (std::string line : {"; Shout PROC", "Shout PROC", "  far_one  proc FAR", "PUBLIC Shout", "PROCX PROC2",
                           "Shout ENDP"}) {
    EXPECT_TRUE(assembler.AddLine(reinterpret_cast<const uint8_t*>(line.data()), static_cast<uint16_t>(line.size())));
  }
  std::string bytes(assembler.Write("SHOUT.ASM", nullptr, 0), '\0');
  assembler.Write("SHOUT.ASM", reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()));
  ReadModule module = Read(bytes);
  EXPECT_EQ(module.types, "TLSPPDM");
  EXPECT_EQ(Contents(module.records[3]), Bytes({0, 1, 5}) + "SHOUT" + Bytes({0, 0, 0}));
  EXPECT_EQ(Contents(module.records[4]), Bytes({0, 1, 7}) + "FAR_ONE" + Bytes({1, 0, 0}));
  EXPECT_EQ(Contents(module.records[5]), Bytes({1, 0, 0, 0xCB, 0xCB}));
  EXPECT_EQ(Contents(module.records[6]), Bytes({0x00}));  // no main module

  AssemblerModule none(names, sizeof names);
  std::string empty(none.Write("EMPTY.ASM", nullptr, 0), '\0');
  none.Write("EMPTY.ASM", reinterpret_cast<uint8_t*>(&empty[0]), static_cast<uint32_t>(empty.size()));
  EXPECT_EQ(Read(empty).types, "TLSM");
}

}  // namespace
}  // namespace objects
