#include "basic_object.h"

#include "ascii_bytes.h"
#include "object_records.h"

namespace objects {

namespace {

// The numbers the module gives its names (LNAMES, from 1), segments and
// group, in the order it defines them.
enum NameNumber : uint8_t { noName = 1, groupName, codeName, codeClass, endName, subsName, dataName, dataClass, stackName };
enum SegmentNumber : uint8_t { codeSegment = 1, endSegment, subsSegment, dataSegment, stackSegment };
constexpr uint8_t dataGroup = 1;
constexpr uint16_t stackLength = 0x400;
constexpr uint16_t largestSegment = 0xFFF0;

// What a fixup gives the bytes it stands on.
enum class FixupKind : uint8_t {
  dataOffset,   // a text's offset in DGROUP
  groupBase,    // DGROUP's segment
  farExternal,  // segment:offset of another object's routine
  farSub,       // segment:offset of a SUB of this module
};

// A fixup's LOCAT byte pair: segment-relative, the kind of place, and the
// place's offset in its LEDATA record.
void WriteLocation(RecordWriter& writer, uint8_t place, uint16_t offset) {
  writer.Byte(static_cast<uint8_t>(0x80 | 0x40 | (place << 2) | (offset >> 8)));
  writer.Byte(static_cast<uint8_t>(offset & 0xFF));
}

struct Fixup {
  uint16_t offset;  // in the chunk
  FixupKind kind;
  uint16_t external;  // farExternal's number
  uint16_t displacement;
};

// How each kind of fixup is written: the place (1 offset, 2 segment, 3
// segment:offset), the FIXUPP method byte (frame and target methods), the
// frame's number (0: none, the target's frame), the target's number (0:
// the fixup's external) and whether a displacement follows.
struct FixupForm {
  uint8_t place;
  uint8_t method;
  uint8_t frame;
  uint8_t target;
  bool displaced;
};
constexpr FixupForm fixupForms[] = {
    {1, 0x10, dataGroup, dataSegment, true},     // dataOffset: frame the group, target the data segment
    {2, 0x15, dataGroup, dataGroup, false},      // groupBase: frame and target the group
    {3, 0x56, 0, 0, false},                      // farExternal: target the external
    {3, 0x00, subsSegment, subsSegment, true},   // farSub: frame and target the routines' segment
};

void WriteFixup(RecordWriter& writer, const Fixup& fixup) {
  const FixupForm& form = fixupForms[static_cast<uint8_t>(fixup.kind)];
  WriteLocation(writer, form.place, fixup.offset);
  writer.Byte(form.method);
  if (form.frame != 0) writer.Index(form.frame);
  writer.Index(form.target != 0 ? form.target : fixup.external);
  if (form.displaced) writer.Word(fixup.displacement);
}

// The code of one segment, written as LEDATA records of at most 1024
// bytes, each followed by the FIXUPP record of its fixups. A statement's
// code never straddles two records.
class CodeChunk {
 public:
  CodeChunk(RecordWriter& writer, uint8_t segment) : writer_(writer), segment_(segment) {}

  void Reserve(uint16_t length) {
    if (length_ + length > largestData || fixupCount_ + 2 > maxFixups) Flush();
  }
  void Byte(uint8_t value) { bytes_[length_++] = value; }
  void Bytes(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) Byte(bytes[i]);
  }
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value & 0xFF));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  // A fixup here, over the zero bytes it is resolved into.
  void Fix(FixupKind kind, uint16_t external, uint16_t displacement) {
    fixups_[fixupCount_++] = Fixup{length_, kind, external, displacement};
    Word(0);
    if (kind == FixupKind::farExternal || kind == FixupKind::farSub) Word(0);
  }
  void Flush() {
    if (length_ == 0) return;
    writer_.Begin(enumeratedData);
    writer_.Index(segment_);
    writer_.Word(offset_);
    writer_.Bytes(bytes_, length_);
    writer_.End();
    if (fixupCount_ > 0) {
      writer_.Begin(fixups);
      for (uint16_t i = 0; i < fixupCount_; ++i) WriteFixup(writer_, fixups_[i]);
      writer_.End();
    }
    offset_ = static_cast<uint16_t>(offset_ + length_);
    length_ = 0;
    fixupCount_ = 0;
  }

 private:
  // At most 8 bytes each: the FIXUPP record stays below 1024 bytes.
  static constexpr uint16_t maxFixups = 120;
  RecordWriter& writer_;
  uint8_t segment_;
  uint8_t bytes_[largestData];
  uint16_t length_ = 0;
  Fixup fixups_[maxFixups];
  uint16_t fixupCount_ = 0;
  uint16_t offset_ = 0;
};

// mov ax, DGROUP; mov ds, ax
void SetDataSegment(CodeChunk& chunk) {
  chunk.Byte(0xB8);
  chunk.Fix(FixupKind::groupBase, 0, 0);
  chunk.Byte(0x8E);
  chunk.Byte(0xD8);
}
constexpr uint16_t setDataSegmentLength = 5;

// Writes the bytes at DS:DX (CX of them) to standard output.
constexpr uint8_t writeToOutput[] = {
    0xBB, 0x01, 0x00,  // mov bx, 1
    0xB4, 0x40,        // mov ah, 40h
    0xCD, 0x21,        // int 21h
};

// mov dx, offset text; mov cx, length; then the write.
void PrintText(CodeChunk& chunk, uint16_t offset, uint16_t length) {
  chunk.Byte(0xBA);
  chunk.Fix(FixupKind::dataOffset, 0, offset);
  chunk.Byte(0xB9);
  chunk.Word(length);
  chunk.Bytes(writeToOutput, sizeof writeToOutput);
}
constexpr uint16_t printTextLength = 6 + sizeof writeToOutput;

// The command tail from the program segment prefix (found with INT 21h,
// function 62h), without its leading blanks.
constexpr uint8_t printTail[] = {
    0xB4, 0x62,              // mov ah, 62h
    0xCD, 0x21,              // int 21h: BX = the prefix
    0x1E,                    // push ds
    0x8E, 0xDB,              // mov ds, bx
    0xBE, 0x81, 0x00,        // mov si, 81h
    0x8A, 0x0E, 0x80, 0x00,  // mov cl, [80h]
    0x32, 0xED,              // xor ch, ch
    0xE3, 0x09,              // skip: jcxz done
    0x80, 0x3C, 0x20,        // cmp byte [si], ' '
    0x75, 0x04,              // jne done
    0x46,                    // inc si
    0x49,                    // dec cx
    0xEB, 0xF5,              // jmp skip
    0x89, 0xF2,              // done: mov dx, si
    0xBB, 0x01, 0x00,        // mov bx, 1
    0xB4, 0x40,              // mov ah, 40h
    0xCD, 0x21,              // int 21h
    0x1F,                    // pop ds
};

uint16_t CodeLength(StatementKind kind) {
  switch (kind) {
    case StatementKind::print: return printTextLength;
    case StatementKind::printTail: return sizeof printTail + printTextLength;
    case StatementKind::end: return 5;
    case StatementKind::call: return 5 + setDataSegmentLength;
    case StatementKind::sub: return 1 + setDataSegmentLength;
    case StatementKind::endSub: return 2;
    case StatementKind::none: break;
  }
  return 0;
}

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
  CodeChunk chunk(writer, subs ? subsSegment : codeSegment);
  if (!subs) SetDataSegment(chunk);
  for (uint16_t i = 0; i < statementCount_; ++i) {
    const ModuleStatement& statement = space_.statements[i];
    if (statement.inSub != subs) continue;
    chunk.Reserve(CodeLength(statement.kind));
    switch (statement.kind) {
      case StatementKind::print: PrintText(chunk, statement.offset, statement.length); break;
      case StatementKind::printTail:
        chunk.Bytes(printTail, sizeof printTail);
        PrintText(chunk, statement.offset, statement.length);
        break;
      case StatementKind::end:  // mov ax, 4C00h + status; int 21h
        chunk.Byte(0xB8);
        chunk.Byte(statement.status);
        chunk.Byte(0x4C);
        chunk.Byte(0xCD);
        chunk.Byte(0x21);
        break;
      case StatementKind::call: {  // call far NAME; then DS again
        chunk.Byte(0x9A);
        if (statement.local) {
          chunk.Fix(FixupKind::farSub, 0, statement.target);
        } else {
          chunk.Fix(FixupKind::farExternal, statement.target, 0);
        }
        SetDataSegment(chunk);
        break;
      }
      case StatementKind::sub:  // push ds; DS for the routine's texts
        chunk.Byte(0x1E);
        SetDataSegment(chunk);
        break;
      case StatementKind::endSub:  // pop ds; retf
        chunk.Byte(0x1F);
        chunk.Byte(0xCB);
        break;
      case StatementKind::none: break;
    }
  }
  chunk.Flush();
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
  static const uint8_t exitCode[] = {0xB8, 0x00, 0x4C, 0xCD, 0x21};  // mov ax, 4C00h; int 21h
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
