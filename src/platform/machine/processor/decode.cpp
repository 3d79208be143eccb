#include "platform/machine/processor/decode.h"

namespace zel {
namespace machine {
namespace processor {

namespace {

// What follows each opcode: '.' nothing, 'm' a ModRM (and its
// displacement), 'b' 'w' 'v' an immediate byte, word, or word or double
// word, 'M' 'V' a ModRM and such an immediate, 'a' a direct address, 'p'
// a far pointer, 'e' ENTER's three bytes, 'u' 'U' the unary group (an
// immediate after /0 and /1), 'P' a prefix, '2' the second byte of 0Fh.
constexpr char oneByte[] =
    "mmmmbv..mmmmbv.2"
    "mmmmbv..mmmmbv.."
    "mmmmbvP.mmmmbvP."
    "mmmmbvP.mmmmbvP."
    "................"
    "................"
    "..mmPPPPvVbM...."
    "bbbbbbbbbbbbbbbb"
    "MVMMmmmmmmmmmmmm"
    "..........p....."
    "aaaa....bv......"
    "bbbbbbbbvvvvvvvv"
    "MMw.mmMVe.w..b.."
    "mmmmbb..mmmmmmmm"
    "bbbbbbbbvvpb...."
    "P.PP..uU......mm";
constexpr char twoBytes[] =
    "mmmm............"
    "................"
    "mmmm............"
    "................"
    "................"
    "................"
    "................"
    "................"
    "vvvvvvvvvvvvvvvv"
    "mmmmmmmmmmmmmmmm"
    "...mMm.....mMm.m"
    "..mmmmmm..Mmmmmm"
    "................"
    "................"
    "................"
    "................";

uint32_t ModRmLength(const Core& c, uint32_t at, bool address32) {
  uint8_t byte = ReadLinear<1>(c, at);
  uint8_t mod = byte >> 6;
  uint8_t rm = byte & 7;
  if (mod == 3) return 1;
  if (!address32) {
    if (mod == 0) return rm == 6 ? 3 : 1;
    return mod == 1 ? 2 : 3;
  }
  uint32_t length = 1;
  if (rm == 4) {
    ++length;
    if (mod == 0 && (ReadLinear<1>(c, at + 1) & 7) == 5) length += 4;
  } else if (mod == 0 && rm == 5) {
    length += 4;
  }
  if (mod == 1) length += 1;
  if (mod == 2) length += 4;
  return length;
}

}  // namespace

uint32_t InstructionLength(const Core& c, uint16_t at) {
  uint32_t base = c.base[CS];
  bool operand32 = false;
  bool address32 = false;
  uint32_t n = 0;
  char kind;
  for (;;) {
    uint8_t byte = ReadLinear<1>(c, base + static_cast<uint16_t>(at + n));
    ++n;
    kind = oneByte[byte];
    if (byte == 0x66) operand32 = true;
    if (byte == 0x67) address32 = true;
    if (kind != 'P' || n >= 16) break;
  }
  if (kind == '2') {
    kind = twoBytes[ReadLinear<1>(c, base + static_cast<uint16_t>(at + n))];
    ++n;
  }
  uint32_t immediate = operand32 ? 4 : 2;
  uint32_t here = base + static_cast<uint16_t>(at + n);
  switch (kind) {
    case 'm': return n + ModRmLength(c, here, address32);
    case 'b': return n + 1;
    case 'w': return n + 2;
    case 'v': return n + immediate;
    case 'M': return n + ModRmLength(c, here, address32) + 1;
    case 'V': return n + ModRmLength(c, here, address32) + immediate;
    case 'a': return n + (address32 ? 4 : 2);
    case 'p': return n + immediate + 2;
    case 'e': return n + 3;
    case 'u': case 'U': {
      uint32_t length = n + ModRmLength(c, here, address32);
      if (((ReadLinear<1>(c, here) >> 3) & 7) < 2) length += kind == 'u' ? 1 : immediate;
      return length;
    }
    default: return n;
  }
}

Decoded DecodeModRm32(const Core& c, const uint8_t* code, uint32_t n) {
  Cursor k{code, n, 0};
  uint8_t byte = Fetch8(k);
  ModRm m;
  m.reg = (byte >> 3) & 7;
  m.rm = byte & 7;
  uint8_t mod = byte >> 6;
  m.inMemory = mod != 3;
  m.segment = DS;
  m.offset = 0;
  if (mod == 3) return Decoded{m, k.n};
  uint32_t offset = 0;
  uint8_t fallback = DS;
  uint8_t base = m.rm;
  if (base == 4) {
    // SIB: scale, index (4: none), base.
    uint8_t sib = Fetch8(k);
    uint8_t index = (sib >> 3) & 7;
    base = sib & 7;
    if (index != 4) offset = Reg32(c, index) << (sib >> 6);
    if (base == 5 && mod == 0) {
      offset += Fetch32(k);
      base = 0xFF;
    }
  } else if (base == 5 && mod == 0) {
    offset = Fetch32(k);
    base = 0xFF;
  }
  if (base != 0xFF) {
    offset += Reg32(c, base);
    if (base == SP || base == BP) fallback = SS;
  }
  if (mod == 1) {
    offset += static_cast<uint32_t>(static_cast<int32_t>(FetchSigned8(k)));
  } else if (mod == 2) {
    offset += Fetch32(k);
  }
  m.offset = offset;
  m.segment = DataSegment(c, fallback);
  return Decoded{m, k.n};
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
