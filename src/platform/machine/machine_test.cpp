// The machine as the backends start it, with the real processor: what a
// program changes of the drives is undone at its end, as after a host
// child, and every program starts in a fresh machine.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_programs.h"
#include "support/dos_sandbox.h"
#include "support/dos_test_helpers.h"

namespace zel {
namespace {

using testing::DosSandbox;
using testing::Text;

TEST(MachineTest, TheDrivesAreAsBeforeWhenTheProgramEnds) {
  DosSandbox box;
  box.MakeDirectory("C/WORK/SUB");
  box.MakeDirectory("D/OTHER");
  // CD \WORK\SUB, D:, CD OTHER, exit 4.
  const std::string program(
      "\xB4\x3B\xBA\x20\x01\xCD\x21"  // MOV AH,3Bh; MOV DX,120h; INT 21h
      "\xB4\x0E\xB2\x03\xCD\x21"      // MOV AH,0Eh; MOV DL,3; INT 21h
      "\xB4\x3B\xBA\x2A\x01\xCD\x21"  // MOV AH,3Bh; MOV DX,12Ah; INT 21h
      "\xB8\x04\x4C\xCD\x21"          // MOV AX,4C04h; INT 21h
      "\x90\x90\x90\x90\x90\x90\x90"  // 119
      "\\WORK\\SUB\0OTHER\0",
      48);
  box.WriteFile("C/WORK/CD.COM", program);
  box.StartDos("C=" + box.Host("C") + ";D=" + box.Host("D"), "C/WORK");
  uint16_t completion = 0xFFFF;
  ASSERT_EQ(RunDosProgram(DosName("CD.COM"), LineText(), completion), dosOk);
  EXPECT_EQ(completion, 4);  // it got as far as its end
  EXPECT_EQ(Text(CurrentDirectory()), "C:\\WORK");
  EXPECT_EQ(Text(DriveDirectory('D')), "\\");
  EXPECT_TRUE(testing::WorksIn(box.Host("C/WORK"))) << testing::HostWorkingDirectory();
}

TEST(MachineTest, EveryProgramStartsInAFreshMachine) {
  DosSandbox box;
  // Takes all the memory there is and ends without freeing it:
  // MOV AH,48h; MOV BX,FFFFh; INT 21h (fails, BX the largest block);
  // MOV AH,48h; INT 21h; MOV AX,4C00h; INT 21h.
  const std::string greedy(
      "\xB4\x48\xBB\xFF\xFF\xCD\x21"
      "\xB4\x48\xCD\x21"
      "\xB8\x00\x4C\xCD\x21",
      16);
  box.WriteFile("GREEDY.COM", greedy);
  box.StartDos("C=" + box.Root());
  for (int round = 0; round < 3; ++round) {
    uint16_t completion = 0xFFFF;
    ASSERT_EQ(RunDosProgram(DosName("GREEDY.COM"), LineText(), completion), dosOk) << round;
    EXPECT_EQ(completion, 0) << round;
  }
}

// A program that changes the processor's own state (the machine status
// word, the direction flag, the upper half of EAX) and then tries to
// switch protected mode on is stopped there; the next program of the run
// starts from a processor as after a reset, in real mode.
TEST(MachineTest, NothingOfAProgramsProcessorStateReachesTheNext) {
  DosSandbox box;
  const std::string poisons(
      "\x0F\x01\xE0\x0C\x06\x0F\x01\xF0"  // SMSW AX; OR AL,6 (MP, EM); LMSW AX
      "\xFD\x66\xB8\x78\x56\x34\x12"      // STD; MOV EAX,12345678h
      "\xB8\x01\x00\x0F\x01\xF0"          // MOV AX,1; LMSW AX: protected mode, refused
      "\xB8\x00\x4C\xCD\x21",              // MOV AX,4C00h; INT 21h (not reached)
      26);
  // Exits with a bit for each thing left over: the status word (1), EAX's
  // upper half (2), the direction flag (4); FNINIT traps if EM stayed set.
  const std::string checks(
      "\xB3\x00\x0F\x01\xE0\x3D\xF0\xFF\x74\x03\x80\xCB\x01"  // MOV BL,0; SMSW AX; CMP AX,FFF0h; JE; OR BL,1
      "\x66\xC1\xE8\x10\x85\xC0\x74\x03\x80\xCB\x02"          // SHR EAX,16; TEST AX,AX; JE; OR BL,2
      "\x9C\x58\xA9\x00\x04\x74\x03\x80\xCB\x04"              // PUSHF; POP AX; TEST AX,400h; JE; OR BL,4
      "\xDB\xE3\x88\xD8\xB4\x4C\xCD\x21",                      // FNINIT; MOV AL,BL; MOV AH,4Ch; INT 21h
      42);
  box.WriteFile("POISON.COM", poisons);
  box.WriteFile("CHECK.COM", checks);
  box.StartDos("C=" + box.Root());
  uint16_t completion = 0xFFFF;
  ASSERT_EQ(RunDosProgram(DosName("POISON.COM"), LineText(), completion), dosOk);
  EXPECT_EQ(completion, 0x0200);  // ended by the machine
  ASSERT_EQ(RunDosProgram(DosName("CHECK.COM"), LineText(), completion), dosOk);
  EXPECT_EQ(completion, 0);
}

}  // namespace
}  // namespace zel
