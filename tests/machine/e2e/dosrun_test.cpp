// dosrun: one program over the DOS view, found as DOS finds a command, its
// output exactly as it writes it and its exit status handed on.
#include <string>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

TEST_F(MachineTest, HandsOnTheTailTheOutputAndTheExitStatus) {
  Tool("PROGRAM.COM", "PROGRAM.COM");
  Tool("PROGRAM.BIN", "PROGRAM.EXE");
  ZelResult com = Run({"program.com", "7", "B"});
  EXPECT_EQ(com.output, "PROGRAM tail=[ 7 B]\r\n");
  EXPECT_EQ(com.errors, "");
  EXPECT_EQ(com.exitStatus, 7);
  ZelResult exe = Run({"C:\\PROGRAM.EXE", "0"});
  EXPECT_EQ(exe.output, "PROGRAM tail=[ 0]\r\n");
  EXPECT_EQ(exe.exitStatus, 0);
  // An argument given with blanks reaches the program whole, quoted.
  ZelResult quoted = Run({"program.com", "c d", "3"});
  EXPECT_EQ(quoted.output, "PROGRAM tail=[ \"c d\" 3]\r\n");
}

TEST_F(MachineTest, FindsACommandAsDosDoes) {
  dir_.MakeDirectory("C/BIN");
  Tool("PROGRAM.BIN", "BIN/TOOL.EXE");
  Tool("PROGRAM.COM", "BIN/TOOL.COM");  // .COM comes before .EXE
  ZelResult found = Run({"TOOL", "5"}, DOSRUN_BINARY, {{"PATH", "C:\\BIN"}});
  EXPECT_EQ(found.output, "PROGRAM tail=[ 5]\r\n");
  EXPECT_EQ(found.exitStatus, 5);
  ZelResult missing = Run({"NOSUCH"}, DOSRUN_BINARY, {{"PATH", "C:\\BIN"}});
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errors, "dosrun: Can't Execute : NOSUCH\n");
  EXPECT_EQ(missing.exitStatus, 16);
  ZelResult usage = Run({});
  EXPECT_EQ(usage.errors, "usage: dosrun PROGRAM [ARGUMENTS]\n");
  EXPECT_EQ(usage.exitStatus, 16);
}

// Every byte the program writes reaches the host as it is: no line ends
// added or changed, zero bytes and Ctrl-Z kept.
TEST_F(MachineTest, TheConsoleBytesAreThoseTheProgramWrites) {
  const std::string writes(
      "\xB4\x40\xBB\x01\x00\xB9\x07\x00\xBA\x10\x01\xCD\x21"  // MOV AH,40h; BX=1; CX=7; DX=110h; INT 21h
      "\xCD\x20\x90"                                          // INT 20h
      "A\r\nB\n\x00\x1A",
      23);
  Program("WRITE.COM", writes);
  ZelResult result = Run({"WRITE.COM"});
  EXPECT_EQ(result.output, std::string("A\r\nB\n\0\x1A", 7));
  EXPECT_EQ(result.exitStatus, 0);
}

// A DOS program may start a host program: the host runs it, and the DOS
// program gets its exit code.
TEST_F(MachineTest, ADosProgramStartsAHostProgram) {
  dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/HOST.EXE");
  Tool("RUNNER.EXE", "RUNNER.EXE");
  ZelResult result = Run({"RUNNER.EXE", "C:\\STATUS.TXT", "C:\\HOST.EXE", "X"}, DOSRUN_BINARY,
                         {{"FAULTY_STATUS", "9"}, {"FAULTY_SAY", "host here"}});
  EXPECT_EQ(result.output, "host here\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir_.ReadFile("C/STATUS.TXT"), "9\r\n");
}

// ZEL_DOS_VERSION sets the version that 30h gives; 5.00 without it, or
// with a value that is no version, which is said.
TEST_F(MachineTest, TheDosVersionIsTheSettings) {
  // MOV AH,30h; INT 21h; ADD AL,AH; MOV AH,4Ch; INT 21h: major + minor.
  Program("VER.COM", std::string("\xB4\x30\xCD\x21\x00\xE0\xB4\x4C\xCD\x21", 10));
  EXPECT_EQ(Run({"VER.COM"}).exitStatus, 5);
  EXPECT_EQ(Run({"VER.COM"}, DOSRUN_BINARY, {{"ZEL_DOS_VERSION", "3.30"}}).exitStatus, 33);
  ZelResult wrong = Run({"VER.COM"}, DOSRUN_BINARY, {{"ZEL_DOS_VERSION", "three"}});
  EXPECT_EQ(wrong.errors, "dosrun: ZEL_DOS_VERSION=three is no DOS version such as 3.30; the machine reports 5.00\n");
  EXPECT_EQ(wrong.exitStatus, 5);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
