// The machine's processor as programs see it: an 80286 without a
// coprocessor, whose faults end a program that does not handle them with
// a message, which refuses protected mode, and which runs code a program
// or DOS just wrote.
#include <regex>
#include <string>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

using std::string;

TEST_F(MachineTest, FaultsAProgramDoesNotHandleEndItWithAMessage) {
  struct Case {
    const char* what;
    string bytes;
    const char* message;  // a pattern for standard error, after "dosrun: C:\BAD.COM "
  } cases[] = {
      {"protected mode switched on", string("\xB8\x01\x00\x0F\x01\xF0", 6),  // MOV AX,1; LMSW AX
       "tried to switch to protected mode at [0-9A-F]{4}:0103, which the machine does not have"},
      {"protected mode through CR0", string("\x66\xB8\x01\x00\x00\x00\x0F\x22\xC0", 9),  // MOV EAX,1; MOV CR0,EAX
       "tried to switch to protected mode at [0-9A-F]{4}:0106, which the machine does not have"},
      {"a word at offset FFFFh", string("\xBB\xFF\xFF\x8B\x07", 5),  // MOV BX,FFFFh; MOV AX,[BX]
       "met a segment overrun at [0-9A-F]{4}:0103, which it does not handle"},
      {"a bound exceeded", string("\xBB\x10\x01\xB8\x05\x00\x62\x07\xCD\x20\x90\x90\x90\x90\x90\x90\x00\x00\x01\x00", 20),
       "met a failed BOUND check at [0-9A-F]{4}:0106, which it does not handle"},  // bounds 0..1 at 110h, AX=5
      {"a coprocessor instruction sent away by the status word",
       string("\x0F\x01\xE0\x0C\x04\x0F\x01\xF0\xDB\xE3", 10),  // SMSW AX; OR AL,4 (EM); LMSW AX; FNINIT
       "ran a coprocessor instruction at [0-9A-F]{4}:0108, and the machine has no coprocessor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program("BAD.COM", c.bytes);
    ZelResult result = Run({"BAD.COM"});
    EXPECT_TRUE(
        std::regex_match(result.errors, std::regex(HostLines(string("dosrun: C:\\\\BAD\\.COM ") + c.message + "\n"))))
        << result.errors;
    EXPECT_EQ(result.exitStatus, 16);
  }
}

// The probes of the time find an 80286 (PUSH SP pushes SP as it was;
// FLAGS bits 12-14 stay clear in real mode) and no coprocessor (INT 11h
// says none; FNSTSW and FNSTCW leave memory as it was; WAIT goes on).
TEST_F(MachineTest, TheUsualProbesFindAn80286WithoutACoprocessor) {
  const string processor(
      "\x54\x58\x39\xE0\xB0\x00\x75\x14"  // PUSH SP; POP AX; CMP AX,SP; MOV AL,0; JNE end (an 8086)
      "\x9C\x5A\x81\xCA\x00\x70\x52\x9D"  // PUSHF; POP DX; OR DX,7000h; PUSH DX; POPF
      "\x9C\x5A\xB0\x02\xF7\xC2\x00\x70"  // PUSHF; POP DX; MOV AL,2; TEST DX,7000h
      "\x74\x02\xB0\x03"                  // JZ end (an 80286); MOV AL,3 (a 386)
      "\xB4\x4C\xCD\x21",                 // end: MOV AH,4Ch; INT 21h
      32);
  Program("CPU.COM", processor);
  ZelResult cpu = Run({"CPU.COM"});
  EXPECT_EQ(cpu.errors, "");
  EXPECT_EQ(cpu.exitStatus, 2);

  const string coprocessor(
      "\xCD\x11\xB3\x00\xA8\x02\x74\x03\x80\xCB\x01"  // INT 11h; MOV BL,0; TEST AL,2; JZ +3; OR BL,1
      "\xDB\xE3\xC7\x06\x40\x01\x5A\x5A"              // FNINIT; MOV WORD [140h],5A5Ah
      "\xDD\x3E\x40\x01\x9B"                          // FNSTSW [140h]; WAIT
      "\x81\x3E\x40\x01\x5A\x5A\x74\x03\x80\xCB\x02"  // CMP WORD [140h],5A5Ah; JE +3; OR BL,2
      "\xD9\x3E\x40\x01"                              // FNSTCW [140h]
      "\x81\x3E\x40\x01\x5A\x5A\x74\x03\x80\xCB\x04"  // CMP WORD [140h],5A5Ah; JE +3; OR BL,4
      "\x88\xD8\xB4\x4C\xCD\x21",                     // MOV AL,BL; MOV AH,4Ch; INT 21h
      56);
  Program("FPU.COM", coprocessor + string(0x42 - coprocessor.size(), '\x90'));
  ZelResult fpu = Run({"FPU.COM"});
  EXPECT_EQ(fpu.errors, "");
  EXPECT_EQ(fpu.exitStatus, 0);
}

// Code changed by the program itself, and code DOS read over the
// program's own, run as they are now.
TEST_F(MachineTest, CodeRunsAsItWasLastWritten) {
  const string patches(
      "\xC6\x06\x0A\x01\x07"  // MOV BYTE [10Ah],7: the immediate of the MOV AL below
      "\xEB\x02\x90\x90"      // JMP 109h
      "\xB0\x03"              // 109: MOV AL,3 (run as MOV AL,7)
      "\xB4\x4C\xCD\x21",     // MOV AH,4Ch; INT 21h
      15);
  Program("PATCH.COM", patches);
  EXPECT_EQ(Run({"PATCH.COM"}).exitStatus, 7);

  const string reads(
      "\xB8\x00\x3D\xBA\x40\x01\xCD\x21"  // MOV AX,3D00h; MOV DX,140h; INT 21h (open PART.BIN)
      "\x89\xC3\xB4\x3F\xB9\x05\x00"      // MOV BX,AX; MOV AH,3Fh; MOV CX,5
      "\xBA\x20\x01\xCD\x21"              // MOV DX,120h; INT 21h (read over the code at 120h)
      "\xEB\x0A",                         // JMP 120h
      22);
  const string before("\xB8\x01\x4C\xCD\x21", 5);  // 120h: MOV AX,4C01h; INT 21h
  Program("READS.COM", reads + string(0x20 - reads.size(), '\x90') + before + string(0x1B, '\x90') +
                           string("PART.BIN\0", 9));
  Program("PART.BIN", string("\xB8\x09\x4C\xCD\x21", 5));  // MOV AX,4C09h; INT 21h
  EXPECT_EQ(Run({"READS.COM"}).exitStatus, 9);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
