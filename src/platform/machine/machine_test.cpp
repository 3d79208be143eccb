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

}  // namespace
}  // namespace zel
