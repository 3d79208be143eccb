// The 386's real-mode instructions of the machine's processor, which the
// recorded vectors of an 80286 do not reach: a case each for 32-bit
// arithmetic and its flags, 32-bit addresses, the 0Fh instructions, 32-bit
// calls, strings and loops; and the 80286 alone refusing them. And the
// machine's memory at the edges of a segment, through the run loop.
#include "platform/machine/processor/processor.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

namespace zel {
namespace machine {
namespace {

using Registers = std::vector<std::pair<Register, uint32_t>>;

constexpr uint16_t CF = 0x0001, ZF = 0x0040, SF = 0x0080, OF = 0x0800;

// Interrupts are not expected: they are only counted.
class CountingSink : public InterruptSink {
 public:
  void Interrupt(uint8_t number) override { interrupts.push_back(number); }
  void Exception(uint8_t number) override {
    exceptions.push_back(number);
    processor->Stop();
  }
  Processor* processor = nullptr;
  std::vector<uint8_t> interrupts;
  std::vector<uint8_t> exceptions;
};

struct GuestRun {
  Processor cpu{FullPlan()};
  CountingSink sink;
  RunResult result{RunEnd::stopped, 0};

  // The code at 1000:0000 and a HLT after it; DS, ES, SS 2000h, SP 1000h.
  GuestRun(const std::string& code, const Registers& before, bool extensions = true,
      const std::vector<std::pair<uint32_t, std::string>>& memory = {}) {
    sink.processor = &cpu;
    cpu.EnableExtensions(extensions);
    cpu.EndRunsAtHalt(true);
    memcpy(cpu.Memory() + 0x10000, code.data(), code.size());
    cpu.Memory()[0x10000 + code.size()] = 0xF4;
    for (const auto& bytes : memory) memcpy(cpu.Memory() + bytes.first, bytes.second.data(), bytes.second.size());
    cpu.Set(Register::cs, 0x1000);
    cpu.Set(Register::ip, 0);
    for (Register segment : {Register::ds, Register::es, Register::ss}) cpu.Set(segment, 0x2000);
    cpu.Set(Register::sp, 0x1000);
    for (const auto& value : before) cpu.Set32(value.first, value.second);
    result = cpu.RunAtMost(sink, 200000);
  }
};

TEST(ProcessorTest, The386sInstructionsInRealMode) {
  struct Case {
    const char* what;
    std::string code;
    Registers before;
    Registers after;
    uint16_t flagsKnown;  // the flags the case checks
    uint16_t flags;
    std::vector<std::pair<uint32_t, std::string>> memory;
  } cases[] = {
      {"ADD EAX,imm32 carries out of bit 31", std::string("\x66\x05\x20\x00\x00\x00", 6),
       {{Register::ax, 0xFFFFFFF0}}, {{Register::ax, 0x10}}, CF | ZF | SF | OF, CF, {}},
      {"SUB EAX,EBX borrows", std::string("\x66\x29\xD8", 3), {{Register::ax, 1}, {Register::bx, 2}},
       {{Register::ax, 0xFFFFFFFF}}, CF | ZF | SF | OF, CF | SF, {}},
      {"IMUL EAX,EBX overflows", std::string("\x66\x0F\xAF\xC3", 4), {{Register::ax, 0x10000}, {Register::bx, 0x10000}},
       {{Register::ax, 0}}, CF | OF, CF | OF, {}},
      {"MOVZX and MOVSX", std::string("\x66\x0F\xB6\xC3\x66\x0F\xBE\xCB", 8), {{Register::bx, 0x80}},
       {{Register::ax, 0x80}, {Register::cx, 0xFFFFFF80}}, 0, 0, {}},
      {"a 32-bit address with a SIB byte, through SS", std::string("\x67\x8B\x44\x24\x04", 5), {},
       {{Register::ax, 0xBEEF}}, 0, 0, {{0x21004, std::string("\xEF\xBE", 2)}}},
      {"SHL EAX,4", std::string("\x66\xC1\xE0\x04", 4), {{Register::ax, 0x12345678}}, {{Register::ax, 0x23456780}},
       CF, CF, {}},
      {"SHLD EAX,EDX,8", std::string("\x66\x0F\xA4\xD0\x08", 5), {{Register::ax, 0x11223344}, {Register::dx, 0xAABBCCDD}},
       {{Register::ax, 0x223344AA}}, CF, CF, {}},
      {"BT AX,5 then BTS EAX,31", std::string("\x0F\xBA\xE0\x05\x66\x0F\xBA\xE8\x1F", 9), {{Register::ax, 0x20}},
       {{Register::ax, 0x80000020}}, CF, 0, {}},
      {"SETZ after CMP", std::string("\x3D\x05\x00\x0F\x94\xC1", 6), {{Register::ax, 5}}, {{Register::cx, 1}}, ZF, ZF, {}},
      {"JZ near", std::string("\x31\xC0\x0F\x84\x03\x00\xB8\x01\x00", 9), {{Register::ax, 7}}, {{Register::ax, 0}}, 0, 0,
       {}},
      {"CALL and RET of 32 bits", std::string("\x66\xE8\x03\x00\x00\x00\xEB\x03\x90\x66\xC3", 11), {},
       {{Register::sp, 0x1000}}, 0, 0, {}},
      {"CDQ, then DIV EDX:EAX by EBX", std::string("\x66\x99\x66\xF7\xF3", 5), {{Register::ax, 100}, {Register::bx, 7}},
       {{Register::ax, 14}, {Register::dx, 2}}, 0, 0, {}},
      {"PUSHAD and POPAD", std::string("\x66\x60\x66\x31\xC0\x66\x31\xF6\x66\x61", 10),
       {{Register::ax, 0x11111111}, {Register::si, 0x22222222}}, {{Register::ax, 0x11111111}, {Register::si, 0x22222222},
       {Register::sp, 0x1000}}, 0, 0, {}},
      {"an FS override", std::string("\xB8\x00\x30\x8E\xE0\x64\xA1\x10\x00", 9), {}, {{Register::ax, 0x4242}}, 0, 0,
       {{0x30010, std::string("\x42\x42", 2)}}},
      {"LOOP on ECX", std::string("\x67\xE2\xFD", 3), {{Register::cx, 0x10002}}, {{Register::cx, 0}}, 0, 0, {}},
      {"LOOP on CX leaves the upper half", std::string("\xE2\xFE", 2), {{Register::cx, 0x10002}},
       {{Register::cx, 0x10000}}, 0, 0, {}},
      {"REP STOSD", std::string("\xF3\x66\xAB", 3), {{Register::ax, 0xDEADBEEF}, {Register::cx, 2}, {Register::di, 0x100}},
       {{Register::cx, 0}, {Register::di, 0x108}}, 0, 0, {}},
      {"BSF and BSR", std::string("\x66\x0F\xBC\xC3\x66\x0F\xBD\xCB", 8), {{Register::bx, 0x00F00000}},
       {{Register::ax, 20}, {Register::cx, 23}}, ZF, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuestRun run(c.code, c.before, true, c.memory);
    EXPECT_EQ(run.result.end, RunEnd::stopped);
    EXPECT_TRUE(run.sink.exceptions.empty());
    EXPECT_EQ(run.cpu.Get(Register::ip), c.code.size() + 1);  // past the HLT
    for (const auto& value : c.after) EXPECT_EQ(run.cpu.Get32(value.first), value.second);
    EXPECT_EQ(run.cpu.Get(Register::flags) & c.flagsKnown, c.flags);
  }
  // The doubled EAX that REP STOSD stored, and the return address of the
  // 32-bit CALL.
  GuestRun stores(std::string("\xF3\x66\xAB", 3), {{Register::ax, 0xDEADBEEF}, {Register::cx, 2}, {Register::di, 0x100}});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(stores.cpu.Memory()) + 0x20100, 8),
            std::string("\xEF\xBE\xAD\xDE\xEF\xBE\xAD\xDE", 8));
  GuestRun call(std::string("\x66\xE8\x03\x00\x00\x00\xEB\x03\x90\x66\xC3", 11), {});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(call.cpu.Memory()) + 0x20FFC, 4), std::string("\x06\x00\x00\x00", 4));
}

TEST(ProcessorTest, WhatThe386AddsIsAnInvalidOpcodeOnThe80286Alone) {
  for (const std::string& code : {std::string("\x66\x90", 2), std::string("\x67\x90", 2), std::string("\x64\x90", 2),
                                  std::string("\x0F\xB6\xC3", 3), std::string("\x8E\xE0", 2)}) {
    GuestRun run(code, {}, false);
    ASSERT_EQ(run.sink.exceptions.size(), 1u) << code.size();
    EXPECT_EQ(run.sink.exceptions[0], 6);
    EXPECT_EQ(run.cpu.Get(Register::ip), 0);  // at the instruction
  }
}

TEST(ProcessorTest, AThirtyTwoBitOffsetPastTheSegmentFaults) {
  GuestRun run(std::string("\x67\x8B\x03", 3), {{Register::bx, 0x10000}, {Register::ax, 7}});
  ASSERT_EQ(run.sink.exceptions.size(), 1u);
  EXPECT_EQ(run.sink.exceptions[0], 13);
  EXPECT_EQ(run.cpu.Get32(Register::ax), 7u);
}

// An operand inside its segment's part of RAM is a plain load or store;
// at the edges the machine's rules hold: the wrap at 1 MB, the overrun
// past offset FFFFh, no memory from C0000h, the ROM from F0000h; and a
// segment prefix lasts one instruction. Through the run loop the machine
// runs, from 1000:0000 to a HLT.
TEST(ProcessorTest, OperandsAtTheEdgesOfASegment) {
  struct Case {
    const char* what;
    uint16_t ds;
    std::string code;
    RunEnd end;
    uint32_t address;  // of a run that ends where no memory is, or in the ROM
    int exception;     // -1 for none
    uint16_t ax;
    uint16_t bx;  // 0: not looked at
  } cases[] = {
      {"a word read that wraps at 1 MB", 0xFFFF, std::string("\xA1\x0F\x00", 3), RunEnd::stopped, 0, -1, 0x1234, 0},
      {"a word read at offset FFFFh overruns", 0x2000, std::string("\xA1\xFF\xFF", 3), RunEnd::stopped, 0, 13, 0x7777,
       0},
      {"a byte read at offset FFFFh", 0x2000, std::string("\xA0\xFF\xFF", 3), RunEnd::stopped, 0, -1, 0x7756, 0},
      {"no memory answers from C0000h", 0xC000, std::string("\xA1\x00\x00", 3), RunEnd::stopped, 0, -1, 0xFFFF, 0},
      {"the last word of RAM is stored", 0xBFFF, std::string("\xA3\x0E\x00\x8B\x1E\x0E\x00", 7), RunEnd::stopped,
       0, -1, 0x7777, 0x7777},
      {"a word store that reaches C0000h", 0xBFFF, std::string("\xA3\x0F\x00", 3), RunEnd::noMemory, 0xC0000, -1,
       0x7777, 0},
      {"a store into the ROM", 0xF000, std::string("\xA3\x10\x00", 3), RunEnd::romWrite, 0xF0010, -1, 0x7777, 0},
      {"an override lasts one instruction", 0x2000, std::string("\x26\xA1\x00\x00\x8B\x1E\x00\x00", 8),
       RunEnd::stopped, 0, -1, 0x3333, 0x2222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Processor cpu(MachinePlan());
    CountingSink sink;
    sink.processor = &cpu;
    cpu.EndRunsAtHalt(true);
    uint8_t* memory = cpu.Memory();
    memcpy(memory + 0x10000, c.code.data(), c.code.size());
    memory[0x10000 + c.code.size()] = 0xF4;
    memory[0xFFFFF] = 0x34;  // the word that wraps
    memory[0x00000] = 0x12;
    memory[0x2FFFF] = 0x56;
    memcpy(memory + 0x20000, "\x22\x22", 2);
    memcpy(memory + 0x30000, "\x33\x33", 2);
    cpu.Set(Register::cs, 0x1000);
    cpu.Set(Register::ip, 0);
    cpu.Set(Register::ds, c.ds);
    cpu.Set(Register::es, 0x3000);
    cpu.Set(Register::ax, 0x7777);
    RunResult result = cpu.Run(sink);
    EXPECT_EQ(result.end, c.end);
    if (c.end != RunEnd::stopped) {
      EXPECT_EQ(result.address, c.address);
    }
    if (c.exception < 0) {
      EXPECT_TRUE(sink.exceptions.empty());
    } else {
      ASSERT_EQ(sink.exceptions.size(), 1u);
      EXPECT_EQ(sink.exceptions[0], c.exception);
      EXPECT_EQ(cpu.Get(Register::ip), 0);  // at the instruction
    }
    EXPECT_EQ(cpu.Get(Register::ax), c.ax);
    if (c.bx != 0) {
      EXPECT_EQ(cpu.Get(Register::bx), c.bx);
    }
  }
}

}  // namespace
}  // namespace machine
}  // namespace zel
