// Broken DOS programs: what the machine says of each on standard error and
// the status it ends with. None ends with 0, none brings the driver down.
#include <stdio.h>

#include <regex>
#include <string>
#include <vector>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

using std::string;

// Machine code of the small programs, as .COM files at 100h.
const string jumpIntoNowhere("\xEA\x00\x00\x00\xC0", 5);        // JMP C000:0000
const string unprovidedFunction("\xB8\x03\x74\xCD\x21", 5);     // MOV AX,7403h; INT 21h
const string unprovidedInterrupt("\x31\xC0\xCD\x33", 4);        // XOR AX,AX; INT 33h
const string invalidOpcode("\x90\x0F\x0B", 3);                  // NOP; UD2
const string divideByZero("\x31\xC9\xF7\xF1", 4);               // XOR CX,CX; DIV CX
const string romWrite("\xB8\x00\xF0\x8E\xD8\xA2\x10\x00", 8);   // MOV AX,F000h; MOV DS,AX; MOV [10h],AL

TEST_F(MachineTest, BrokenProgramsEndWithAMessageAndStatus16) {
  struct Case {
    const char* what;
    const char* name;
    string bytes;
    const char* message;  // a pattern for standard error
  } cases[] = {
      {"a truncated header", "BAD.EXE", string("MZ\x10\x00\x01\x00", 6),
       "dosrun: C:\\\\BAD\\.EXE cannot be loaded: Invalid format \\(the file ends inside its \\.EXE header\\)\n"
       "dosrun: Can't Execute : BAD\\.EXE\n"},
      {"a relocation past the image", "BAD.EXE", ExeFile(string(16, '\x90'), 0x10, 0, {{0x0100, 0}}),
       "dosrun: C:\\\\BAD\\.EXE cannot be loaded: Invalid format \\(a relocation points past the image\\)\n"
       "dosrun: Can't Execute : BAD\\.EXE\n"},
      {"a program too large for memory", "BAD.EXE", ExeFile(string("\xCD\x20", 2), 0xFF00),
       "dosrun: C:\\\\BAD\\.EXE cannot be loaded: Insufficient memory \\(it needs 1021 KB, and [0-9]+ KB are "
       "free\\)\n"
       "dosrun: Can't Execute : BAD\\.EXE\n"},
      {"a jump into nowhere", "BAD.COM", jumpIntoNowhere,
       "dosrun: C:\\\\BAD\\.COM jumped to C000:0000, where there is no memory\n"},
      {"a function that is not provided", "BAD.COM", unprovidedFunction,
       "dosrun: C:\\\\BAD\\.COM called INT 21h AX=7403h, which is not provided\n"},
      {"an interrupt that is not provided", "BAD.COM", unprovidedInterrupt,
       "dosrun: C:\\\\BAD\\.COM called INT 33h AX=0000h, which is not provided\n"},
      {"an invalid opcode", "BAD.COM", invalidOpcode,
       "dosrun: C:\\\\BAD\\.COM ran an invalid opcode at [0-9A-F]{4}:0101\n"},
      {"an unhandled divide error", "BAD.COM", divideByZero,
       "dosrun: C:\\\\BAD\\.COM met a divide error at [0-9A-F]{4}:0102, which it does not handle\n"},
      {"a write into the ROM", "BAD.COM", romWrite,
       "dosrun: C:\\\\BAD\\.COM wrote to address F0010h, which is read-only\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program(c.name, c.bytes);
    ZelResult result = Run({c.name});
    EXPECT_TRUE(std::regex_match(result.errors, std::regex(HostLines(c.message)))) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exitStatus, 16);
    dir_.WriteFile("C/" + string(c.name), "");
    remove(dir_.Host("C/" + string(c.name)).c_str());
  }
}

// A program that hooks a vector gets the interrupt; one that chains to the
// old vector reaches the machine's DOS through it.
TEST_F(MachineTest, ProgramsHookAndChainInterrupts) {
  // Hooks INT 0, divides by zero, and its handler prints "D" and ends
  // with 3.
  const string handlesItsDivide(
      "\xB8\x00\x25\xBA\x10\x01\xCD\x21"  // MOV AX,2500h; MOV DX,110h; INT 21h
      "\x31\xC9\xF7\xF1\xCD\x20\x90\x90"  // XOR CX,CX; DIV CX; INT 20h
      "\xB4\x02\xB2\x44\xCD\x21"          // 110: MOV AH,2; MOV DL,'D'; INT 21h
      "\xB8\x03\x4C\xCD\x21",             // MOV AX,4C03h; INT 21h
      27);
  Program("DIVIDE.COM", handlesItsDivide);
  ZelResult divide = Run({"DIVIDE.COM"});
  EXPECT_EQ(divide.output, "D");
  EXPECT_EQ(divide.errors, "");
  EXPECT_EQ(divide.exitStatus, 3);

  // Hooks INT 21h with a handler that upper-cases DL for AH=2 and chains
  // to the old vector; then prints "ok".
  const string chains(
      "\xB8\x21\x35\xCD\x21"              // 100: MOV AX,3521h; INT 21h
      "\x89\x1E\x40\x01\x8C\x06\x42\x01"  // 105: MOV [140h],BX; MOV [142h],ES
      "\xB8\x21\x25\xBA\x30\x01\xCD\x21"  // 10D: MOV AX,2521h; MOV DX,130h; INT 21h
      "\xB4\x02\xB2\x6F\xCD\x21"          // 115: MOV AH,2; MOV DL,'o'; INT 21h
      "\xB4\x02\xB2\x6B\xCD\x21"          // 11B: MOV AH,2; MOV DL,'k'; INT 21h
      "\xB8\x00\x4C\xCD\x21"              // 121: MOV AX,4C00h; INT 21h
      "\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90"  // 126
      "\x80\xFC\x02\x75\x03\x80\xEA\x20"  // 130: CMP AH,2; JNZ +3; SUB DL,20h
      "\x2E\xFF\x2E\x40\x01"              // 138: JMP FAR CS:[140h]
      "\x90\x90\x90",                     // 13D
      64);
  Program("CHAIN.COM", chains + string(4, '\0'));
  ZelResult chain = Run({"CHAIN.COM"});
  EXPECT_EQ(chain.output, "OK");
  EXPECT_EQ(chain.errors, "");
  EXPECT_EQ(chain.exitStatus, 0);
}

// Under the driver, a tool that the machine had to stop fails the run with
// 16, never 0; ZEL.EXE in the machine, whose child faults, goes on to end
// as it ends after any tool that ended abnormally.
TEST_F(MachineTest, AFaultingToolFailsTheBuildWith16) {
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  dir_.WriteFile("C/BIN/BC.COM", unprovidedFunction);
  std::vector<std::pair<std::string, std::string>> path = {{"PATH", "C:\\BIN"}};
  ZelResult host = Run({"PROG"}, ZEL_BINARY, path);
  EXPECT_EQ(host.output, "BC PROG,,PROG,\r\n\r\n\r\nCan't read : PROG.LST\r\n");
  EXPECT_EQ(host.errors, HostLines("zel: C:\\BIN\\BC.COM called INT 21h AX=7403h, which is not provided\n"));
  EXPECT_EQ(host.exitStatus, 16);

  Tool("../ZEL.EXE", "ZEL.EXE");
  ZelResult dos = Run({"ZEL.EXE", "PROG"}, DOSRUN_BINARY, path);
  EXPECT_EQ(dos.output, host.output);
  EXPECT_EQ(dos.errors, HostLines("dosrun: C:\\BIN\\BC.COM called INT 21h AX=7403h, which is not provided\n"));
  EXPECT_EQ(dos.exitStatus, 16);
}

// A tool the machine cannot load: one line says what is wrong with the
// file, after the console's "Can't Execute".
TEST_F(MachineTest, AToolThatCannotBeLoadedIsSaidOnce) {
  dir_.MakeDirectory("C/BIN");
  dir_.WriteFile("C/PROG.BAS", "END\r\n");
  dir_.WriteFile("C/BIN/BC.EXE", string("MZ\x10\x00\x01\x00", 6));
  ZelResult result = Run({"PROG"}, ZEL_BINARY, {{"PATH", "C:\\BIN"}});
  EXPECT_EQ(result.output, "BC PROG,,PROG,\r\n\r\n\r\nCan't Execute : BC\r\n");
  EXPECT_EQ(result.errors,
            HostLines("zel: C:\\BIN\\BC.EXE cannot be loaded: Invalid format (the file ends inside its .EXE "
                      "header)\n"));
  EXPECT_EQ(result.exitStatus, 16);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
