#include "basic_code.h"

namespace objects {

namespace {

// A text's offset in DGROUP: frame the group, target the data segment.
Fixup TextOffset(uint16_t offset) { return Fixup{1, 0x10, dataGroup, dataSegment, true, offset}; }
// DGROUP's segment: frame and target the group.
constexpr Fixup groupBase{2, 0x15, dataGroup, dataGroup, false, 0};
// Segment:offset of another object's routine: target the external, frame its own.
Fixup FarExternal(uint16_t number) { return Fixup{3, 0x56, 0, number, false, 0}; }
// Segment:offset of a SUB of the module: frame and target the routines' segment.
Fixup FarSub(uint16_t offset) { return Fixup{3, 0x00, subsSegment, subsSegment, true, offset}; }

// Writes the bytes at DS:DX (CX of them) to standard output.
constexpr uint8_t writeToOutput[] = {
    0xBB, 0x01, 0x00,  // mov bx, 1
    0xB4, 0x40,        // mov ah, 40h
    0xCD, 0x21,        // int 21h
};

// mov dx, offset text; mov cx, length; then the write.
void PrintText(SegmentData& code, uint16_t offset, uint16_t length) {
  code.Byte(0xBA);
  code.Fix(TextOffset(offset));
  code.Byte(0xB9);
  code.Word(length);
  code.Bytes(writeToOutput, sizeof writeToOutput);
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

}  // namespace

void SetDataSegment(SegmentData& code) {
  code.Byte(0xB8);
  code.Fix(groupBase);
  code.Byte(0x8E);
  code.Byte(0xD8);
}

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

void StatementCode(SegmentData& code, const ModuleStatement& statement) {
  switch (statement.kind) {
    case StatementKind::print: PrintText(code, statement.offset, statement.length); break;
    case StatementKind::printTail:
      code.Bytes(printTail, sizeof printTail);
      PrintText(code, statement.offset, statement.length);
      break;
    case StatementKind::end:  // mov ax, 4C00h + status; int 21h
      code.Byte(0xB8);
      code.Byte(statement.status);
      code.Byte(0x4C);
      code.Byte(0xCD);
      code.Byte(0x21);
      break;
    case StatementKind::call:  // call far NAME; then DS again
      code.Byte(0x9A);
      code.Fix(statement.local ? FarSub(statement.target) : FarExternal(statement.target));
      SetDataSegment(code);
      break;
    case StatementKind::sub:  // push ds; DS for the routine's texts
      code.Byte(0x1E);
      SetDataSegment(code);
      break;
    case StatementKind::endSub:  // pop ds; retf
      code.Byte(0x1F);
      code.Byte(0xCB);
      break;
    case StatementKind::none: break;
  }
}

}  // namespace objects
