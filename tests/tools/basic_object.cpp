#include "basic_object.h"

#include "ascii_bytes.h"
#include "basic_code.h"
#include "object_records.h"
#include "segment_data.h"

namespace objects {

namespace {

// The statements as text, in comment records of at most 1000 bytes: the
// reader joins them again.
class CommentText {
 public:
  explicit CommentText(RecordWriter& writer) : writer_(writer) {}
  void Bytes(const uint8_t* bytes, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) Byte(bytes[i]);
  }
  void Text(const char* text) {
    while (*text != 0) Byte(static_cast<uint8_t>(*text++));
  }
  void Number(uint8_t value) {
    if (value >= 100) Byte(static_cast<uint8_t>('0' + value / 100));
    if (value >= 10) Byte(static_cast<uint8_t>('0' + value / 10 % 10));
    Byte(static_cast<uint8_t>('0' + value % 10));
  }
  void Byte(uint8_t value) {
    if (open_ && writer_.ContentLength() >= 1000) Close();
    if (!open_) {
      writer_.Begin(comment);
      writer_.Byte(0x00);  // the comment's flags: none
      writer_.Byte(statementComment);
      open_ = true;
    }
    writer_.Byte(value);
  }
  void Close() {
    if (open_) writer_.End();
    open_ = false;
  }

 private:
  RecordWriter& writer_;
  bool open_ = false;
};

}  // namespace

const char* AddError(AddResult result) {
  switch (result) {
    case AddResult::full: return "Program-memory overflow";
    case AddResult::duplicate: return "Duplicate definition";
    case AddResult::added: break;
  }
  return nullptr;
}

void BasicModule::Append(StatementKind kind, uint8_t status, uint16_t offset, uint16_t length) {
  space_.statements[statementCount_++] = ModuleStatement{kind, status, inSub_, false, offset, length, 0};
  (inSub_ ? subsLength_ : codeLength_) += CodeLength(kind);
}

bool BasicModule::SameName(const ModuleStatement& statement, const ModuleStatement& other) const {
  if (statement.length != other.length) return false;
  for (uint16_t i = 0; i < statement.length; ++i) {
    if (space_.names[statement.offset + i] != space_.names[other.offset + i]) return false;
  }
  return true;
}

bool BasicModule::HasRoom(StatementKind kind) const {
  // Room for the statement and for the END SUB that may have to close a SUB.
  bool closes = kind == StatementKind::sub && inSub_;
  uint32_t used = inSub_ || kind == StatementKind::sub ? subsLength_ : codeLength_;
  if (closes) used += CodeLength(StatementKind::endSub);
  return statementCount_ + 3 <= space_.statementCapacity && used + CodeLength(kind) + 2 <= largestSegment;
}

AddResult BasicModule::Keep(const Statement& statement, uint16_t& offset, uint16_t& length) {
  if (statement.kind == StatementKind::print || statement.kind == StatementKind::printTail) {
    // The text (none for the command tail) and CR LF.
    uint16_t textLength = statement.kind == StatementKind::print ? statement.textLength : 0;
    if (textLength + 2u > static_cast<uint32_t>(space_.dataCapacity - dataUsed_)) return AddResult::full;
    offset = dataUsed_;
    for (uint16_t i = 0; i < textLength; ++i) space_.data[dataUsed_++] = statement.text[i];
    space_.data[dataUsed_++] = '\r';
    space_.data[dataUsed_++] = '\n';
    length = static_cast<uint16_t>(textLength + 2);
  } else if (statement.kind == StatementKind::call || statement.kind == StatementKind::sub) {
    length = statement.textLength > 255 ? 255 : statement.textLength;
    if (length > space_.nameCapacity - namesUsed_) return AddResult::full;
    offset = namesUsed_;
    for (uint16_t i = 0; i < length; ++i) space_.names[offset + i] = UpperByte(statement.text[i]);
    ModuleStatement named{statement.kind, 0, true, false, offset, length, 0};
    if (statement.kind == StatementKind::sub && SubNamed(named) >= 0) return AddResult::duplicate;
    namesUsed_ = static_cast<uint16_t>(namesUsed_ + length);
  }
  return AddResult::added;
}

AddResult BasicModule::Add(const Statement& statement) {
  StatementKind kind = statement.kind;
  if (kind == StatementKind::none || (kind == StatementKind::endSub && !inSub_)) return AddResult::added;
  if (!HasRoom(kind)) return AddResult::full;
  uint16_t offset = 0;
  uint16_t length = 0;
  AddResult kept = Keep(statement, offset, length);
  if (kept != AddResult::added) return kept;
  if (kind == StatementKind::sub && inSub_) Append(StatementKind::endSub, 0, 0, 0);
  if (kind == StatementKind::sub) inSub_ = true;
  Append(kind, statement.status, offset, length);
  if (kind == StatementKind::endSub) inSub_ = false;
  return AddResult::added;
}

int32_t BasicModule::SubNamed(const ModuleStatement& call) const {
  for (uint16_t i = 0; i < statementCount_; ++i) {
    if (space_.statements[i].kind == StatementKind::sub && SameName(space_.statements[i], call)) return i;
  }
  return -1;
}

void BasicModule::ResolveCalls() {
  uint16_t subsOffset = 0;
  for (uint16_t i = 0; i < statementCount_; ++i) {
    ModuleStatement& statement = space_.statements[i];
    if (statement.kind == StatementKind::sub) statement.target = subsOffset;
    if (statement.inSub) subsOffset = static_cast<uint16_t>(subsOffset + CodeLength(statement.kind));
  }
  uint16_t externals = 0;
  for (uint16_t i = 0; i < statementCount_; ++i) {
    ModuleStatement& call = space_.statements[i];
    if (call.kind != StatementKind::call) continue;
    int32_t sub = SubNamed(call);
    call.local = sub >= 0;
    if (call.local) {
      call.target = space_.statements[sub].target;
      continue;
    }
    call.target = 0;
    for (uint16_t j = 0; j < i && call.target == 0; ++j) {
      const ModuleStatement& earlier = space_.statements[j];
      if (earlier.kind == StatementKind::call && !earlier.local && SameName(earlier, call)) call.target = earlier.target;
    }
    if (call.target == 0) call.target = ++externals;
  }
}

void BasicModule::WriteComments(RecordWriter& writer) const {
  CommentText text(writer);
  for (uint16_t i = 0; i < statementCount_; ++i) {
    const ModuleStatement& statement = space_.statements[i];
    switch (statement.kind) {
      case StatementKind::print:
        text.Text(statement.length > 2 ? "P " : "P");
        text.Bytes(space_.data + statement.offset, static_cast<uint16_t>(statement.length - 2));
        break;
      case StatementKind::printTail: text.Text("C"); break;
      case StatementKind::end:
        text.Text("E ");
        text.Number(statement.status);
        break;
      case StatementKind::call:
      case StatementKind::sub:
        text.Text(statement.kind == StatementKind::call ? "K " : "S ");
        text.Bytes(space_.names + statement.offset, statement.length);
        break;
      case StatementKind::endSub: text.Text("R"); break;
      case StatementKind::none: continue;
    }
    text.Text("\n");
  }
  text.Close();
}

void BasicModule::WriteDefinitions(RecordWriter& writer) const {
  static const char* const names[] = {"", "DGROUP", "BAS_CODE", "CODE", "BAS_END", "BAS_SUBS", "BAS_DATA", "DATA", "STACK"};
  writer.Begin(listOfNames);
  for (const char* name : names) writer.Name(name);
  writer.End();
  struct Segment {
    uint8_t attributes;  // alignment (byte 1, word 2, paragraph 3) and combination (public 2, stack 5)
    uint16_t length;
    uint8_t name;
    uint8_t className;
  } segments[] = {
      {1 << 5 | 2 << 2, static_cast<uint16_t>(codeLength_ + setDataSegmentLength), codeName, codeClass},
      {1 << 5 | 2 << 2, 5, endName, codeClass},
      {1 << 5 | 2 << 2, static_cast<uint16_t>(subsLength_), subsName, codeClass},
      {2 << 5 | 2 << 2, dataUsed_, dataName, dataClass},
      {3 << 5 | 5 << 2, stackLength, stackName, stackName},
  };
  for (const Segment& segment : segments) {
    writer.Begin(segmentDefinition);
    writer.Byte(segment.attributes);
    writer.Word(segment.length);
    writer.Index(segment.name);
    writer.Index(segment.className);
    writer.Index(noName);
    writer.End();
  }
  writer.Begin(groupDefinition);
  writer.Index(groupName);
  writer.Byte(0xFF);  // a segment by its number
  writer.Index(dataSegment);
  writer.End();
  uint16_t externals = 0;
  for (uint16_t i = 0; i < statementCount_; ++i) {
    const ModuleStatement& statement = space_.statements[i];
    if (statement.kind != StatementKind::call || statement.local || statement.target <= externals) continue;
    ++externals;
    writer.Begin(externalNames);
    writer.Name(space_.names + statement.offset, statement.length);
    writer.Index(0);  // no type
    writer.End();
  }
  for (uint16_t i = 0; i < statementCount_; ++i) {
    const ModuleStatement& statement = space_.statements[i];
    if (statement.kind != StatementKind::sub) continue;
    writer.Begin(publicNames);
    writer.Index(0);  // no group
    writer.Index(subsSegment);
    writer.Name(space_.names + statement.offset, statement.length);
    writer.Word(statement.target);
    writer.Index(0);  // no type
    writer.End();
  }
}

void BasicModule::WriteCode(RecordWriter& writer, bool subs) const {
  SegmentData code(writer, subs ? subsSegment : codeSegment);
  if (!subs) SetDataSegment(code);
  for (uint16_t i = 0; i < statementCount_; ++i) {
    const ModuleStatement& statement = space_.statements[i];
    if (statement.inSub != subs) continue;
    code.Reserve(CodeLength(statement.kind));
    StatementCode(code, statement);
  }
  code.Flush();
}

uint32_t BasicModule::Write(const char* name, uint8_t* out, uint32_t capacity) {
  if (inSub_) {  // a SUB still open at the end of the source ends there
    Append(StatementKind::endSub, 0, 0, 0);
    inSub_ = false;
  }
  ResolveCalls();
  RecordWriter writer(out, capacity);
  writer.Begin(moduleHeader);
  writer.Name(name);
  writer.End();
  WriteComments(writer);
  WriteDefinitions(writer);
  WriteCode(writer, false);
  WriteCode(writer, true);
  writer.Begin(enumeratedData);
  writer.Index(endSegment);
  writer.Word(0);
  writer.Bytes(exitCode, sizeof exitCode);
  writer.End();
  for (uint32_t offset = 0; offset < dataUsed_; offset += largestData) {
    uint16_t count = dataUsed_ - offset < largestData ? static_cast<uint16_t>(dataUsed_ - offset) : largestData;
    writer.Begin(enumeratedData);
    writer.Index(dataSegment);
    writer.Word(static_cast<uint16_t>(offset));
    writer.Bytes(space_.data + offset, count);
    writer.End();
  }
  // A main module, started at the first byte of its code.
  writer.Begin(moduleEnd);
  writer.Byte(0xC1);
  writer.Byte(0x00);  // frame and target: a segment, with an offset
  writer.Index(codeSegment);
  writer.Index(codeSegment);
  writer.Word(0);
  writer.End();
  return writer.Overflowed() ? 0 : writer.Length();
}

}  // namespace objects
