// Every first byte of an instruction and what runs it. The families live
// in their own headers (arithmetic.h, shifts.h, strings.h, control.h,
// stack_flags.h, moves.h, bcd.h, additions.h, system.h); the prefixes are
// in dispatch.h. Eb/Ew/Ev: a byte/word/word-or-double-word (66h) register
// or memory operand (ModRM), Gb/Gv: the register of the ModRM byte,
// Ib/Iw/Iv: an immediate, Sw: a segment register, Mp: a far pointer in
// memory. Rows marked 386 are invalid opcodes on the 80286 alone.
//
// The table is a list of ZEL_OPCODE(byte, mnemonic, handler) lines, one per
// byte from 00h to FFh, so that each way of dispatching (dispatch.h) makes
// its switch or its table from the same list.
#ifndef ZEL_PLATFORM_MACHINE_PROCESSOR_OPCODE_TABLE_H
#define ZEL_PLATFORM_MACHINE_PROCESSOR_OPCODE_TABLE_H

#include "platform/machine/processor/additions.h"
#include "platform/machine/processor/arithmetic.h"
#include "platform/machine/processor/bcd.h"
#include "platform/machine/processor/bits.h"
#include "platform/machine/processor/control.h"
#include "platform/machine/processor/moves.h"
#include "platform/machine/processor/shifts.h"
#include "platform/machine/processor/stack_flags.h"
#include "platform/machine/processor/strings.h"
#include "platform/machine/processor/system.h"

namespace zel {
namespace machine {
namespace processor {

// The prefixes (dispatch.h): they run the rest of the instruction.
template <uint8_t Segment>
ZEL_INLINE void SegmentPrefix(Core& c, Cursor& k);
template <uint8_t Kind>
ZEL_INLINE void RepeatPrefix(Core& c, Cursor& k);
ZEL_INLINE void LockPrefix(Core& c, Cursor& k);
// 0Fh: the second byte chooses (dispatch.h, from ZEL_EXTENDED_OPCODES).
ZEL_INLINE void ExtendedOpcode(Core& c, Cursor& k);

// Names for the forms whose template arguments would not pass through a
// macro.
ZEL_INLINE void ShiftByteByOne(Core& c, Cursor& k) { ShiftOperand<1, 0>(c, k); }
ZEL_INLINE void ShiftByteByCl(Core& c, Cursor& k) { ShiftOperand<1, 1>(c, k); }
ZEL_INLINE void ShiftByteByImmediate(Core& c, Cursor& k) { ShiftOperand<1, 2>(c, k); }
ZEL_INLINE void ShiftByOne(Core& c, Cursor& k) { ShiftEv<0>(c, k); }
ZEL_INLINE void ShiftByCl(Core& c, Cursor& k) { ShiftEv<1>(c, k); }
ZEL_INLINE void ShiftByImmediate(Core& c, Cursor& k) { ShiftEv<2>(c, k); }
ZEL_INLINE void MovzxByte(Core& c, Cursor& k) { MoveExtended<1, false>(c, k); }
ZEL_INLINE void MovzxWord(Core& c, Cursor& k) { MoveExtended<2, false>(c, k); }
ZEL_INLINE void MovsxByte(Core& c, Cursor& k) { MoveExtended<1, true>(c, k); }
ZEL_INLINE void MovsxWord(Core& c, Cursor& k) { MoveExtended<2, true>(c, k); }
// 0Fh AFh: IMUL Gv,Ev.
ZEL_INLINE void MultiplyRegister(Core& c, Cursor& k) {
  ModRm m = DecodeModRm(c, k);
  if (c.operand32) {
    MultiplyInto<4>(c, m.reg, ReadRm<4>(c, m), Reg32(c, m.reg));
  } else {
    MultiplyInto<2>(c, m.reg, ReadRm<2>(c, m), Word(c, m.reg));
  }
}
template <uint8_t Test>
ZEL_INLINE void SetIf(Core& c, Cursor& k) {
  SetByteIf(c, DecodeModRm(c, k), Test);
}
// The prefixes of the 386, which the 80286 does not have.
ZEL_INLINE void OperandSizePrefix(Core& c, Cursor& k);
ZEL_INLINE void AddressSizePrefix(Core& c, Cursor& k);
template <uint8_t Segment>
ZEL_INLINE void ExtraSegmentPrefix(Core& c, Cursor& k);

#define ZEL_OPCODES(ZEL_OPCODE) \
  ZEL_OPCODE(0x00, "add Eb,Gb",           AluEbGb<ADD>) \
  ZEL_OPCODE(0x01, "add Ev,Gv",           AluEvGv<ADD>) \
  ZEL_OPCODE(0x02, "add Gb,Eb",           AluGbEb<ADD>) \
  ZEL_OPCODE(0x03, "add Gv,Ev",           AluGvEv<ADD>) \
  ZEL_OPCODE(0x04, "add al,Ib",           AluAlIb<ADD>) \
  ZEL_OPCODE(0x05, "add eAX,Iv",          AluAxIv<ADD>) \
  ZEL_OPCODE(0x06, "push es",             PushSegment<ES>) \
  ZEL_OPCODE(0x07, "pop es",              PopSegment<ES>) \
  ZEL_OPCODE(0x08, "or Eb,Gb",            AluEbGb<OR>) \
  ZEL_OPCODE(0x09, "or Ev,Gv",            AluEvGv<OR>) \
  ZEL_OPCODE(0x0A, "or Gb,Eb",            AluGbEb<OR>) \
  ZEL_OPCODE(0x0B, "or Gv,Ev",            AluGvEv<OR>) \
  ZEL_OPCODE(0x0C, "or al,Ib",            AluAlIb<OR>) \
  ZEL_OPCODE(0x0D, "or eAX,Iv",           AluAxIv<OR>) \
  ZEL_OPCODE(0x0E, "push cs",             PushSegment<CS>) \
  ZEL_OPCODE(0x0F, "(two bytes)",         ExtendedOpcode) \
  ZEL_OPCODE(0x10, "adc Eb,Gb",           AluEbGb<ADC>) \
  ZEL_OPCODE(0x11, "adc Ev,Gv",           AluEvGv<ADC>) \
  ZEL_OPCODE(0x12, "adc Gb,Eb",           AluGbEb<ADC>) \
  ZEL_OPCODE(0x13, "adc Gv,Ev",           AluGvEv<ADC>) \
  ZEL_OPCODE(0x14, "adc al,Ib",           AluAlIb<ADC>) \
  ZEL_OPCODE(0x15, "adc eAX,Iv",          AluAxIv<ADC>) \
  ZEL_OPCODE(0x16, "push ss",             PushSegment<SS>) \
  ZEL_OPCODE(0x17, "pop ss",              PopSegment<SS>) \
  ZEL_OPCODE(0x18, "sbb Eb,Gb",           AluEbGb<SBB>) \
  ZEL_OPCODE(0x19, "sbb Ev,Gv",           AluEvGv<SBB>) \
  ZEL_OPCODE(0x1A, "sbb Gb,Eb",           AluGbEb<SBB>) \
  ZEL_OPCODE(0x1B, "sbb Gv,Ev",           AluGvEv<SBB>) \
  ZEL_OPCODE(0x1C, "sbb al,Ib",           AluAlIb<SBB>) \
  ZEL_OPCODE(0x1D, "sbb eAX,Iv",          AluAxIv<SBB>) \
  ZEL_OPCODE(0x1E, "push ds",             PushSegment<DS>) \
  ZEL_OPCODE(0x1F, "pop ds",              PopSegment<DS>) \
  ZEL_OPCODE(0x20, "and Eb,Gb",           AluEbGb<AND>) \
  ZEL_OPCODE(0x21, "and Ev,Gv",           AluEvGv<AND>) \
  ZEL_OPCODE(0x22, "and Gb,Eb",           AluGbEb<AND>) \
  ZEL_OPCODE(0x23, "and Gv,Ev",           AluGvEv<AND>) \
  ZEL_OPCODE(0x24, "and al,Ib",           AluAlIb<AND>) \
  ZEL_OPCODE(0x25, "and eAX,Iv",          AluAxIv<AND>) \
  ZEL_OPCODE(0x26, "es: (prefix)",        SegmentPrefix<ES>) \
  ZEL_OPCODE(0x27, "daa",                 DecimalAdjustAfterAdd) \
  ZEL_OPCODE(0x28, "sub Eb,Gb",           AluEbGb<SUB>) \
  ZEL_OPCODE(0x29, "sub Ev,Gv",           AluEvGv<SUB>) \
  ZEL_OPCODE(0x2A, "sub Gb,Eb",           AluGbEb<SUB>) \
  ZEL_OPCODE(0x2B, "sub Gv,Ev",           AluGvEv<SUB>) \
  ZEL_OPCODE(0x2C, "sub al,Ib",           AluAlIb<SUB>) \
  ZEL_OPCODE(0x2D, "sub eAX,Iv",          AluAxIv<SUB>) \
  ZEL_OPCODE(0x2E, "cs: (prefix)",        SegmentPrefix<CS>) \
  ZEL_OPCODE(0x2F, "das",                 DecimalAdjustAfterSubtract) \
  ZEL_OPCODE(0x30, "xor Eb,Gb",           AluEbGb<XOR>) \
  ZEL_OPCODE(0x31, "xor Ev,Gv",           AluEvGv<XOR>) \
  ZEL_OPCODE(0x32, "xor Gb,Eb",           AluGbEb<XOR>) \
  ZEL_OPCODE(0x33, "xor Gv,Ev",           AluGvEv<XOR>) \
  ZEL_OPCODE(0x34, "xor al,Ib",           AluAlIb<XOR>) \
  ZEL_OPCODE(0x35, "xor eAX,Iv",          AluAxIv<XOR>) \
  ZEL_OPCODE(0x36, "ss: (prefix)",        SegmentPrefix<SS>) \
  ZEL_OPCODE(0x37, "aaa",                 AsciiAdjustAfterAdd) \
  ZEL_OPCODE(0x38, "cmp Eb,Gb",           AluEbGb<CMP>) \
  ZEL_OPCODE(0x39, "cmp Ev,Gv",           AluEvGv<CMP>) \
  ZEL_OPCODE(0x3A, "cmp Gb,Eb",           AluGbEb<CMP>) \
  ZEL_OPCODE(0x3B, "cmp Gv,Ev",           AluGvEv<CMP>) \
  ZEL_OPCODE(0x3C, "cmp al,Ib",           AluAlIb<CMP>) \
  ZEL_OPCODE(0x3D, "cmp eAX,Iv",          AluAxIv<CMP>) \
  ZEL_OPCODE(0x3E, "ds: (prefix)",        SegmentPrefix<DS>) \
  ZEL_OPCODE(0x3F, "aas",                 AsciiAdjustAfterSubtract) \
  ZEL_OPCODE(0x40, "inc eAX",             IncRegister<AX>) \
  ZEL_OPCODE(0x41, "inc eCX",             IncRegister<CX>) \
  ZEL_OPCODE(0x42, "inc eDX",             IncRegister<DX>) \
  ZEL_OPCODE(0x43, "inc eBX",             IncRegister<BX>) \
  ZEL_OPCODE(0x44, "inc eSP",             IncRegister<SP>) \
  ZEL_OPCODE(0x45, "inc eBP",             IncRegister<BP>) \
  ZEL_OPCODE(0x46, "inc eSI",             IncRegister<SI>) \
  ZEL_OPCODE(0x47, "inc eDI",             IncRegister<DI>) \
  ZEL_OPCODE(0x48, "dec eAX",             DecRegister<AX>) \
  ZEL_OPCODE(0x49, "dec eCX",             DecRegister<CX>) \
  ZEL_OPCODE(0x4A, "dec eDX",             DecRegister<DX>) \
  ZEL_OPCODE(0x4B, "dec eBX",             DecRegister<BX>) \
  ZEL_OPCODE(0x4C, "dec eSP",             DecRegister<SP>) \
  ZEL_OPCODE(0x4D, "dec eBP",             DecRegister<BP>) \
  ZEL_OPCODE(0x4E, "dec eSI",             DecRegister<SI>) \
  ZEL_OPCODE(0x4F, "dec eDI",             DecRegister<DI>) \
  ZEL_OPCODE(0x50, "push eAX",            PushRegister<AX>) \
  ZEL_OPCODE(0x51, "push eCX",            PushRegister<CX>) \
  ZEL_OPCODE(0x52, "push eDX",            PushRegister<DX>) \
  ZEL_OPCODE(0x53, "push eBX",            PushRegister<BX>) \
  ZEL_OPCODE(0x54, "push eSP",            PushRegister<SP>) \
  ZEL_OPCODE(0x55, "push eBP",            PushRegister<BP>) \
  ZEL_OPCODE(0x56, "push eSI",            PushRegister<SI>) \
  ZEL_OPCODE(0x57, "push eDI",            PushRegister<DI>) \
  ZEL_OPCODE(0x58, "pop eAX",             PopRegister<AX>) \
  ZEL_OPCODE(0x59, "pop eCX",             PopRegister<CX>) \
  ZEL_OPCODE(0x5A, "pop eDX",             PopRegister<DX>) \
  ZEL_OPCODE(0x5B, "pop eBX",             PopRegister<BX>) \
  ZEL_OPCODE(0x5C, "pop eSP",             PopRegister<SP>) \
  ZEL_OPCODE(0x5D, "pop eBP",             PopRegister<BP>) \
  ZEL_OPCODE(0x5E, "pop eSI",             PopRegister<SI>) \
  ZEL_OPCODE(0x5F, "pop eDI",             PopRegister<DI>) \
  ZEL_OPCODE(0x60, "pusha (pushad)",      PushAll) \
  ZEL_OPCODE(0x61, "popa (popad)",        PopAll) \
  ZEL_OPCODE(0x62, "bound Gv,Ma",         CheckBounds) \
  ZEL_OPCODE(0x63, "(arpl)",              Invalid) \
  ZEL_OPCODE(0x64, "fs: (prefix, 386)",   ExtraSegmentPrefix<FS>) \
  ZEL_OPCODE(0x65, "gs: (prefix, 386)",   ExtraSegmentPrefix<GS>) \
  ZEL_OPCODE(0x66, "operand size (386)",  OperandSizePrefix) \
  ZEL_OPCODE(0x67, "address size (386)",  AddressSizePrefix) \
  ZEL_OPCODE(0x68, "push Iv",             PushImmediate) \
  ZEL_OPCODE(0x69, "imul Gv,Ev,Iv",       MultiplyByImmediateWord) \
  ZEL_OPCODE(0x6A, "push Ib",             PushImmediateByte) \
  ZEL_OPCODE(0x6B, "imul Gv,Ev,Ib",       MultiplyByImmediateByte) \
  ZEL_OPCODE(0x6C, "insb",                StringB<InputString>) \
  ZEL_OPCODE(0x6D, "insw (insd)",         StringV<InputString>) \
  ZEL_OPCODE(0x6E, "outsb",               StringB<OutputString>) \
  ZEL_OPCODE(0x6F, "outsw (outsd)",       StringV<OutputString>) \
  ZEL_OPCODE(0x70, "jo",                  JumpIf<O>) \
  ZEL_OPCODE(0x71, "jno",                 JumpIf<NO>) \
  ZEL_OPCODE(0x72, "jb",                  JumpIf<B>) \
  ZEL_OPCODE(0x73, "jae",                 JumpIf<AE>) \
  ZEL_OPCODE(0x74, "jz",                  JumpIf<Z>) \
  ZEL_OPCODE(0x75, "jnz",                 JumpIf<NZ>) \
  ZEL_OPCODE(0x76, "jbe",                 JumpIf<BE>) \
  ZEL_OPCODE(0x77, "ja",                  JumpIf<A>) \
  ZEL_OPCODE(0x78, "js",                  JumpIf<S>) \
  ZEL_OPCODE(0x79, "jns",                 JumpIf<NS>) \
  ZEL_OPCODE(0x7A, "jp",                  JumpIf<P>) \
  ZEL_OPCODE(0x7B, "jnp",                 JumpIf<NP>) \
  ZEL_OPCODE(0x7C, "jl",                  JumpIf<L>) \
  ZEL_OPCODE(0x7D, "jge",                 JumpIf<GE>) \
  ZEL_OPCODE(0x7E, "jle",                 JumpIf<LE>) \
  ZEL_OPCODE(0x7F, "jg",                  JumpIf<G>) \
  ZEL_OPCODE(0x80, "(alu) Eb,Ib",         GroupEbIb) \
  ZEL_OPCODE(0x81, "(alu) Ev,Iv",         GroupEvIv) \
  ZEL_OPCODE(0x82, "(alu) Eb,Ib",         GroupEbIb) \
  ZEL_OPCODE(0x83, "(alu) Ev,Ib",         GroupEvIb) \
  ZEL_OPCODE(0x84, "test Eb,Gb",          TestEbGb) \
  ZEL_OPCODE(0x85, "test Ev,Gv",          TestEvGv) \
  ZEL_OPCODE(0x86, "xchg Eb,Gb",          XchgEbGb) \
  ZEL_OPCODE(0x87, "xchg Ev,Gv",          XchgEvGv) \
  ZEL_OPCODE(0x88, "mov Eb,Gb",           MovEbGb) \
  ZEL_OPCODE(0x89, "mov Ev,Gv",           MovEvGv) \
  ZEL_OPCODE(0x8A, "mov Gb,Eb",           MovGbEb) \
  ZEL_OPCODE(0x8B, "mov Gv,Ev",           MovGvEv) \
  ZEL_OPCODE(0x8C, "mov Ew,Sw",           MovEwSw) \
  ZEL_OPCODE(0x8D, "lea Gv,M",            LoadEffectiveAddress) \
  ZEL_OPCODE(0x8E, "mov Sw,Ew",           MovSwEw) \
  ZEL_OPCODE(0x8F, "pop Ev",              PopOperand) \
  ZEL_OPCODE(0x90, "nop",                 Nop) \
  ZEL_OPCODE(0x91, "xchg eAX,eCX",        XchgAx<CX>) \
  ZEL_OPCODE(0x92, "xchg eAX,eDX",        XchgAx<DX>) \
  ZEL_OPCODE(0x93, "xchg eAX,eBX",        XchgAx<BX>) \
  ZEL_OPCODE(0x94, "xchg eAX,eSP",        XchgAx<SP>) \
  ZEL_OPCODE(0x95, "xchg eAX,eBP",        XchgAx<BP>) \
  ZEL_OPCODE(0x96, "xchg eAX,eSI",        XchgAx<SI>) \
  ZEL_OPCODE(0x97, "xchg eAX,eDI",        XchgAx<DI>) \
  ZEL_OPCODE(0x98, "cbw (cwde)",          ConvertToWider) \
  ZEL_OPCODE(0x99, "cwd (cdq)",           ConvertToDouble) \
  ZEL_OPCODE(0x9A, "call Ap",             CallFar) \
  ZEL_OPCODE(0x9B, "wait",                Wait) \
  ZEL_OPCODE(0x9C, "pushf (pushfd)",      PushFlags) \
  ZEL_OPCODE(0x9D, "popf (popfd)",        PopFlags) \
  ZEL_OPCODE(0x9E, "sahf",                StoreAhIntoFlags) \
  ZEL_OPCODE(0x9F, "lahf",                LoadAhFromFlags) \
  ZEL_OPCODE(0xA0, "mov al,[Iw]",         MovAlFromMemory) \
  ZEL_OPCODE(0xA1, "mov eAX,[Iw]",        MovAxFromMemory) \
  ZEL_OPCODE(0xA2, "mov [Iw],al",         MovMemoryFromAl) \
  ZEL_OPCODE(0xA3, "mov [Iw],eAX",        MovMemoryFromAx) \
  ZEL_OPCODE(0xA4, "movsb",               StringB<MoveString>) \
  ZEL_OPCODE(0xA5, "movsw (movsd)",       StringV<MoveString>) \
  ZEL_OPCODE(0xA6, "cmpsb",               StringB<CompareStrings>) \
  ZEL_OPCODE(0xA7, "cmpsw (cmpsd)",       StringV<CompareStrings>) \
  ZEL_OPCODE(0xA8, "test al,Ib",          TestAlIb) \
  ZEL_OPCODE(0xA9, "test eAX,Iv",         TestAxIv) \
  ZEL_OPCODE(0xAA, "stosb",               StringB<StoreString>) \
  ZEL_OPCODE(0xAB, "stosw (stosd)",       StringV<StoreString>) \
  ZEL_OPCODE(0xAC, "lodsb",               StringB<LoadString>) \
  ZEL_OPCODE(0xAD, "lodsw (lodsd)",       StringV<LoadString>) \
  ZEL_OPCODE(0xAE, "scasb",               StringB<ScanString>) \
  ZEL_OPCODE(0xAF, "scasw (scasd)",       StringV<ScanString>) \
  ZEL_OPCODE(0xB0, "mov al,Ib",           MovByteImmediate<0>) \
  ZEL_OPCODE(0xB1, "mov cl,Ib",           MovByteImmediate<1>) \
  ZEL_OPCODE(0xB2, "mov dl,Ib",           MovByteImmediate<2>) \
  ZEL_OPCODE(0xB3, "mov bl,Ib",           MovByteImmediate<3>) \
  ZEL_OPCODE(0xB4, "mov ah,Ib",           MovByteImmediate<4>) \
  ZEL_OPCODE(0xB5, "mov ch,Ib",           MovByteImmediate<5>) \
  ZEL_OPCODE(0xB6, "mov dh,Ib",           MovByteImmediate<6>) \
  ZEL_OPCODE(0xB7, "mov bh,Ib",           MovByteImmediate<7>) \
  ZEL_OPCODE(0xB8, "mov eAX,Iv",          MovImmediate<AX>) \
  ZEL_OPCODE(0xB9, "mov eCX,Iv",          MovImmediate<CX>) \
  ZEL_OPCODE(0xBA, "mov eDX,Iv",          MovImmediate<DX>) \
  ZEL_OPCODE(0xBB, "mov eBX,Iv",          MovImmediate<BX>) \
  ZEL_OPCODE(0xBC, "mov eSP,Iv",          MovImmediate<SP>) \
  ZEL_OPCODE(0xBD, "mov eBP,Iv",          MovImmediate<BP>) \
  ZEL_OPCODE(0xBE, "mov eSI,Iv",          MovImmediate<SI>) \
  ZEL_OPCODE(0xBF, "mov eDI,Iv",          MovImmediate<DI>) \
  ZEL_OPCODE(0xC0, "(shift) Eb,Ib",       ShiftByteByImmediate) \
  ZEL_OPCODE(0xC1, "(shift) Ev,Ib",       ShiftByImmediate) \
  ZEL_OPCODE(0xC2, "ret Iw",              ReturnNearAndRelease) \
  ZEL_OPCODE(0xC3, "ret",                 ReturnNear) \
  ZEL_OPCODE(0xC4, "les Gv,Mp",           LoadFarPointer<ES>) \
  ZEL_OPCODE(0xC5, "lds Gv,Mp",           LoadFarPointer<DS>) \
  ZEL_OPCODE(0xC6, "mov Eb,Ib",           MovEbIb) \
  ZEL_OPCODE(0xC7, "mov Ev,Iv",           MovEvIv) \
  ZEL_OPCODE(0xC8, "enter Iw,Ib",         Enter) \
  ZEL_OPCODE(0xC9, "leave",               Leave) \
  ZEL_OPCODE(0xCA, "retf Iw",             ReturnFarAndRelease) \
  ZEL_OPCODE(0xCB, "retf",                ReturnFar) \
  ZEL_OPCODE(0xCC, "int 3",               Int3) \
  ZEL_OPCODE(0xCD, "int Ib",              Int) \
  ZEL_OPCODE(0xCE, "into",                IntIfOverflow) \
  ZEL_OPCODE(0xCF, "iret",                InterruptReturn) \
  ZEL_OPCODE(0xD0, "(shift) Eb,1",        ShiftByteByOne) \
  ZEL_OPCODE(0xD1, "(shift) Ev,1",        ShiftByOne) \
  ZEL_OPCODE(0xD2, "(shift) Eb,cl",       ShiftByteByCl) \
  ZEL_OPCODE(0xD3, "(shift) Ev,cl",       ShiftByCl) \
  ZEL_OPCODE(0xD4, "aam Ib",              AsciiAdjustAfterMultiply) \
  ZEL_OPCODE(0xD5, "aad Ib",              AsciiAdjustBeforeDivide) \
  ZEL_OPCODE(0xD6, "salc",                SetAlFromCarry) \
  ZEL_OPCODE(0xD7, "xlat",                Translate) \
  ZEL_OPCODE(0xD8, "esc 0",               Escape) \
  ZEL_OPCODE(0xD9, "esc 1",               Escape) \
  ZEL_OPCODE(0xDA, "esc 2",               Escape) \
  ZEL_OPCODE(0xDB, "esc 3",               Escape) \
  ZEL_OPCODE(0xDC, "esc 4",               Escape) \
  ZEL_OPCODE(0xDD, "esc 5",               Escape) \
  ZEL_OPCODE(0xDE, "esc 6",               Escape) \
  ZEL_OPCODE(0xDF, "esc 7",               Escape) \
  ZEL_OPCODE(0xE0, "loopnz",              LoopWhileNotZero) \
  ZEL_OPCODE(0xE1, "loopz",               LoopWhileZero) \
  ZEL_OPCODE(0xE2, "loop",                Loop) \
  ZEL_OPCODE(0xE3, "jcxz",                JumpIfCxZero) \
  ZEL_OPCODE(0xE4, "in al,Ib",            InAlFromPort) \
  ZEL_OPCODE(0xE5, "in eAX,Ib",           InAxFromPort) \
  ZEL_OPCODE(0xE6, "out Ib,al",           OutToPort) \
  ZEL_OPCODE(0xE7, "out Ib,eAX",          OutToPort) \
  ZEL_OPCODE(0xE8, "call Jv",             CallNear) \
  ZEL_OPCODE(0xE9, "jmp Jv",              JumpNear) \
  ZEL_OPCODE(0xEA, "jmp Ap",              JumpFar) \
  ZEL_OPCODE(0xEB, "jmp Jb",              JumpShort) \
  ZEL_OPCODE(0xEC, "in al,dx",            InAlFromDx) \
  ZEL_OPCODE(0xED, "in eAX,dx",           InAxFromDx) \
  ZEL_OPCODE(0xEE, "out dx,al",           OutToDx) \
  ZEL_OPCODE(0xEF, "out dx,eAX",          OutToDx) \
  ZEL_OPCODE(0xF0, "lock (prefix)",       LockPrefix) \
  ZEL_OPCODE(0xF1, "-",                   Invalid) \
  ZEL_OPCODE(0xF2, "repne (prefix)",      RepeatPrefix<0xF2>) \
  ZEL_OPCODE(0xF3, "rep (prefix)",        RepeatPrefix<0xF3>) \
  ZEL_OPCODE(0xF4, "hlt",                 Halt) \
  ZEL_OPCODE(0xF5, "cmc",                 ComplementCarry) \
  ZEL_OPCODE(0xF6, "(unary) Eb",          UnaryGroupEb) \
  ZEL_OPCODE(0xF7, "(unary) Ev",          UnaryGroupEv) \
  ZEL_OPCODE(0xF8, "clc",                 ClearCarry) \
  ZEL_OPCODE(0xF9, "stc",                 SetCarry) \
  ZEL_OPCODE(0xFA, "cli",                 ClearInterrupts) \
  ZEL_OPCODE(0xFB, "sti",                 SetInterrupts) \
  ZEL_OPCODE(0xFC, "cld",                 ClearDirection) \
  ZEL_OPCODE(0xFD, "std",                 SetDirection) \
  ZEL_OPCODE(0xFE, "(inc/dec) Eb",        GroupIncDecByte) \
  ZEL_OPCODE(0xFF, "(group) Ev",          GroupEv)

// The second bytes after 0Fh that do something; every other one is an
// invalid opcode. ZEL_EXTENDED(byte, processor, mnemonic, handler): rows
// of the 386 are invalid opcodes on the 80286 alone.
#define ZEL_EXTENDED_OPCODES(ZEL_EXTENDED) \
  ZEL_EXTENDED(0x00, 286, "(sldt..verw)",    ProtectedModeOnly) \
  ZEL_EXTENDED(0x01, 286, "(sgdt..lmsw)",    DescriptorGroup) \
  ZEL_EXTENDED(0x05, 286, "loadall",         LoadAll) \
  ZEL_EXTENDED(0x06, 286, "clts",            ClearTaskSwitched) \
  ZEL_EXTENDED(0x20, 386, "mov Rd,CRn",      MoveFromControl) \
  ZEL_EXTENDED(0x21, 386, "mov Rd,DRn",      MoveFromDebug) \
  ZEL_EXTENDED(0x22, 386, "mov CRn,Rd",      MoveToControl) \
  ZEL_EXTENDED(0x23, 386, "mov DRn,Rd",      MoveToDebug) \
  ZEL_EXTENDED(0x80, 386, "jo Jv",           JumpNearIf<O>) \
  ZEL_EXTENDED(0x81, 386, "jno Jv",          JumpNearIf<NO>) \
  ZEL_EXTENDED(0x82, 386, "jb Jv",           JumpNearIf<B>) \
  ZEL_EXTENDED(0x83, 386, "jae Jv",          JumpNearIf<AE>) \
  ZEL_EXTENDED(0x84, 386, "jz Jv",           JumpNearIf<Z>) \
  ZEL_EXTENDED(0x85, 386, "jnz Jv",          JumpNearIf<NZ>) \
  ZEL_EXTENDED(0x86, 386, "jbe Jv",          JumpNearIf<BE>) \
  ZEL_EXTENDED(0x87, 386, "ja Jv",           JumpNearIf<A>) \
  ZEL_EXTENDED(0x88, 386, "js Jv",           JumpNearIf<S>) \
  ZEL_EXTENDED(0x89, 386, "jns Jv",          JumpNearIf<NS>) \
  ZEL_EXTENDED(0x8A, 386, "jp Jv",           JumpNearIf<P>) \
  ZEL_EXTENDED(0x8B, 386, "jnp Jv",          JumpNearIf<NP>) \
  ZEL_EXTENDED(0x8C, 386, "jl Jv",           JumpNearIf<L>) \
  ZEL_EXTENDED(0x8D, 386, "jge Jv",          JumpNearIf<GE>) \
  ZEL_EXTENDED(0x8E, 386, "jle Jv",          JumpNearIf<LE>) \
  ZEL_EXTENDED(0x8F, 386, "jg Jv",           JumpNearIf<G>) \
  ZEL_EXTENDED(0x90, 386, "seto Eb",         SetIf<O>) \
  ZEL_EXTENDED(0x91, 386, "setno Eb",        SetIf<NO>) \
  ZEL_EXTENDED(0x92, 386, "setb Eb",         SetIf<B>) \
  ZEL_EXTENDED(0x93, 386, "setae Eb",        SetIf<AE>) \
  ZEL_EXTENDED(0x94, 386, "setz Eb",         SetIf<Z>) \
  ZEL_EXTENDED(0x95, 386, "setnz Eb",        SetIf<NZ>) \
  ZEL_EXTENDED(0x96, 386, "setbe Eb",        SetIf<BE>) \
  ZEL_EXTENDED(0x97, 386, "seta Eb",         SetIf<A>) \
  ZEL_EXTENDED(0x98, 386, "sets Eb",         SetIf<S>) \
  ZEL_EXTENDED(0x99, 386, "setns Eb",        SetIf<NS>) \
  ZEL_EXTENDED(0x9A, 386, "setp Eb",         SetIf<P>) \
  ZEL_EXTENDED(0x9B, 386, "setnp Eb",        SetIf<NP>) \
  ZEL_EXTENDED(0x9C, 386, "setl Eb",         SetIf<L>) \
  ZEL_EXTENDED(0x9D, 386, "setge Eb",        SetIf<GE>) \
  ZEL_EXTENDED(0x9E, 386, "setle Eb",        SetIf<LE>) \
  ZEL_EXTENDED(0x9F, 386, "setg Eb",         SetIf<G>) \
  ZEL_EXTENDED(0xA0, 386, "push fs",         PushSegment<FS>) \
  ZEL_EXTENDED(0xA1, 386, "pop fs",          PopSegment<FS>) \
  ZEL_EXTENDED(0xA3, 386, "bt Ev,Gv",        BitTestByRegister) \
  ZEL_EXTENDED(0xA4, 386, "shld Ev,Gv,Ib",   DoubleShiftLeftByImmediate) \
  ZEL_EXTENDED(0xA5, 386, "shld Ev,Gv,cl",   DoubleShiftLeftByCl) \
  ZEL_EXTENDED(0xA8, 386, "push gs",         PushSegment<GS>) \
  ZEL_EXTENDED(0xA9, 386, "pop gs",          PopSegment<GS>) \
  ZEL_EXTENDED(0xAB, 386, "bts Ev,Gv",       BitTestAndSetByRegister) \
  ZEL_EXTENDED(0xAC, 386, "shrd Ev,Gv,Ib",   DoubleShiftRightByImmediate) \
  ZEL_EXTENDED(0xAD, 386, "shrd Ev,Gv,cl",   DoubleShiftRightByCl) \
  ZEL_EXTENDED(0xAF, 386, "imul Gv,Ev",      MultiplyRegister) \
  ZEL_EXTENDED(0xB2, 386, "lss Gv,Mp",       LoadFarPointer<SS>) \
  ZEL_EXTENDED(0xB3, 386, "btr Ev,Gv",       BitTestAndResetByRegister) \
  ZEL_EXTENDED(0xB4, 386, "lfs Gv,Mp",       LoadFarPointer<FS>) \
  ZEL_EXTENDED(0xB5, 386, "lgs Gv,Mp",       LoadFarPointer<GS>) \
  ZEL_EXTENDED(0xB6, 386, "movzx Gv,Eb",     MovzxByte) \
  ZEL_EXTENDED(0xB7, 386, "movzx Gv,Ew",     MovzxWord) \
  ZEL_EXTENDED(0xBA, 386, "(bt..btc) Ev,Ib", BitTestByImmediate) \
  ZEL_EXTENDED(0xBB, 386, "btc Ev,Gv",       BitTestAndComplementByRegister) \
  ZEL_EXTENDED(0xBC, 386, "bsf Gv,Ev",       BitScanForward) \
  ZEL_EXTENDED(0xBD, 386, "bsr Gv,Ev",       BitScanReverse) \
  ZEL_EXTENDED(0xBE, 386, "movsx Gv,Eb",     MovsxByte) \
  ZEL_EXTENDED(0xBF, 386, "movsx Gv,Ew",     MovsxWord)

}  // namespace processor
}  // namespace machine
}  // namespace zel

#endif
