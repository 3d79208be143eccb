#include "machine/vectors/differences.h"

namespace zel {
namespace vectors {

namespace {

constexpr uint8_t SP = 4;

uint8_t Opcode(const std::string& form) { return static_cast<uint8_t>(std::stoul(form.substr(0, 2), nullptr, 16)); }
int GroupReg(const std::string& form) { return form.size() > 3 && form[2] == '.' ? form[3] - '0' : -1; }

bool Repeated(const TestVector& vector) {
  for (size_t i = 0; i < OpcodeOffset(vector); ++i) {
    if (vector.bytes[i] == 0xF2 || vector.bytes[i] == 0xF3) return true;
  }
  return false;
}

// The ModRM byte's mod field is 3: a register operand.
bool RegisterOperand(const TestVector& vector) {
  size_t at = OpcodeOffset(vector) + 1;
  return at < vector.bytes.size() && (vector.bytes[at] >> 6) == 3;
}
int RegField(const TestVector& vector) {
  size_t at = OpcodeOffset(vector) + 1;
  return at < vector.bytes.size() ? (vector.bytes[at] >> 3) & 7 : -1;
}

bool Raised(const RunRecord& record, uint8_t number) {
  for (uint8_t n : record.exceptions) {
    if (n == number) return true;
  }
  return false;
}

}  // namespace

size_t OpcodeOffset(const TestVector& vector) {
  size_t at = 0;
  while (at < vector.bytes.size()) {
    uint8_t b = vector.bytes[at];
    if (b != 0x26 && b != 0x2E && b != 0x36 && b != 0x3E && b != 0xF0 && b != 0xF2 && b != 0xF3) break;
    ++at;
  }
  return at;
}

std::string ReasonNotToRun(const std::string& form, const OpcodeNotes& notes, const TestVector& vector) {
  uint8_t opcode = Opcode(form);
  int reg = GroupReg(form);
  if (opcode >= 0x60 && opcode <= 0x6F) {
    return "60h-6Fh are the jumps of 70h-7Fh again on the 8086, new instructions on the 80286";
  }
  if (opcode == 0xC0 || opcode == 0xC1 || opcode == 0xC8 || opcode == 0xC9) {
    return "C0h, C1h, C8h, C9h are RET and RETF again on the 8086, new instructions on the 80286";
  }
  if (opcode == 0x0F) return "0Fh is POP CS on the 8086, the 80286's two-byte opcodes";
  if (opcode == 0x54 || (opcode == 0xFF && RegisterOperand(vector) && RegField(vector) == 6 &&
                         (vector.bytes[OpcodeOffset(vector) + 1] & 7) == SP)) {
    return "PUSH SP: the 8086 pushes SP after the decrement, the 80286 as it was";
  }
  if (opcode == 0xFF && reg == 7) return "FFh /7 is PUSH again on the 8086, an invalid opcode on the 80286";
  if (notes.status == "undefined") return "undefined on the 8086, an invalid opcode on the 80286";
  if ((opcode == 0x8C || opcode == 0x8E) && RegField(vector) >= 4) {
    return "segment registers 4-7: copies of the first four on the 8086, invalid or unread on the 80286";
  }
  if (opcode == 0x8E && RegField(vector) == 1) return "MOV CS: done by the 8086, an invalid opcode on the 80286";
  if ((opcode == 0x8D || opcode == 0xC4 || opcode == 0xC5) && RegisterOperand(vector)) {
    return "LEA, LES, LDS of a register: undefined on the 8086, an invalid opcode on the 80286";
  }
  if ((opcode == 0xFF && (reg == 3 || reg == 5)) && RegisterOperand(vector)) {
    return "a far CALL or JMP through a register: undefined on the 8086, an invalid opcode on the 80286";
  }
  if ((opcode >= 0xD0 && opcode <= 0xD3) && reg == 6) {
    return "shift group /6: SETMO on the 8086, a shift on the 80286";
  }
  if ((opcode == 0xD2 || opcode == 0xD3) && (vector.initial[static_cast<int>(machine::Register::cx)] & 0xE0) != 0) {
    return "a shift count above 31: the 8086 shifts that often, the 80286 takes it modulo 32";
  }
  if ((opcode == 0xF6 || opcode == 0xF7) && Repeated(vector)) {
    return "a REP prefix on a multiply or divide: the 8086 negates the result, the 80286 ignores the prefix";
  }
  return "";
}

std::string ReasonItDiffers(const std::string& form, const TestVector& vector, const RunRecord& record) {
  uint8_t opcode = Opcode(form);
  uint8_t al = static_cast<uint8_t>(vector.initial[static_cast<int>(machine::Register::ax)]);
  if ((opcode == 0x37 && al >= 0xFA) || (opcode == 0x3F && al < 6)) {
    return "AAA/AAS with a carry out of AL: the 8086 adjusts AL and AH apart, the 80286 AX as one";
  }
  if (Raised(record, 13)) {
    return "an operand past offset FFFFh: the 8086 wraps it in its segment, the 80286 raises a segment overrun";
  }
  if (Raised(record, 0)) {
    return "a divide error: the 8086 pushes the address after the instruction, the 80286 the instruction's own";
  }
  // The 8086 ended at its divide error's handler, the 80286 did not raise
  // one: IDIV's most negative quotient, which the 8086 refuses.
  if ((opcode == 0xF6 || opcode == 0xF7 || opcode == 0xD4) &&
      vector.final[static_cast<int>(machine::Register::sp)] ==
          static_cast<uint16_t>(vector.initial[static_cast<int>(machine::Register::sp)] - 6)) {
    return "a quotient of -128 or -32768: the 8086 raises a divide error, the 80286 gives it";
  }
  return "";
}

}  // namespace vectors
}  // namespace zel
