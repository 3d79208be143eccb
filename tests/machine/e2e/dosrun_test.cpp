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
}

// A host command: the program may be named by a host path to a file on a
// drive, relative or absolute, as well as by a DOS name.
TEST_F(MachineTest, TakesAHostPathToTheProgram) {
  dir_.MakeDirectory("C/BIN");
  Tool("PROGRAM.BIN", "BIN/TOOL.EXE");
  Tool("PROGRAM.COM", "PROGRAM.COM");
  struct Case {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{"./PROGRAM.COM", "3"}, 3},
      {{"./program.com", "3"}, 3},
      {{"BIN/TOOL.EXE", "4"}, 4},
      {{dir_.Host("C/BIN/TOOL.EXE"), "6"}, 6},
      {{dir_.Host("C/BIN") + "/../BIN/TOOL", "7"}, 7},  // no extension: found as a command there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    ZelResult result = Run(c.arguments);
    EXPECT_EQ(result.output, "PROGRAM tail=[ " + c.arguments[1] + "]\r\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exitStatus, c.status);
  }
}

// Every failure says why, as zel's hints do, after the name as written.
// What a host path says is each host's own (posix/, win32/
// dosrun_host_paths_test.cpp).
TEST_F(MachineTest, AProgramThatCannotStartGetsAHint) {
  dir_.MakeDirectory("C/BIN");
  struct Case {
    std::string program;
    std::string errors;
  } cases[] = {
      {"NOSUCH", "dosrun: Can't Execute : NOSUCH\n"
                 "dosrun: NOSUCH was looked for as NOSUCH.COM, NOSUCH.EXE and NOSUCH.BAT in C:\\, then along "
                 "PATH (C:\\BIN)\n"},
      {"nosuch.exe", "dosrun: Can't Execute : NOSUCH.EXE\n"
                     "dosrun: NOSUCH.EXE was looked for in C:\\, then along PATH (C:\\BIN)\n"},
      {"./NOSUCH.EXE", "dosrun: Can't Execute : ./NOSUCH.EXE\n"
                       "dosrun: there is no file C:\\NOSUCH.EXE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ZelResult result = Run({c.program}, DOSRUN_BINARY, {{"PATH", "C:\\BIN"}, {"COMSPEC", ""}});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, HostLines(c.errors));
    EXPECT_EQ(result.exitStatus, 16);
  }
}

// The usage names what the command reads from the environment: on
// standard error when no program is named, on standard output for --help.
TEST_F(MachineTest, UsageHelpAndVersion) {
  const std::string usage =
      "usage: dosrun PROGRAM [ARGUMENTS]\n"
      "\n"
      "Runs one DOS program (or a host program) over the DOS view that zel gives\n"
      "its tools, its output as it writes it, and ends with its exit status: 16 when\n"
      "it did not end normally or could not be started.\n"
      "\n"
      "PROGRAM is a host path to a file on one of the DOS drives (./MAIN.EXE,\n"
      "~/dos/QB/LINK.EXE), or a DOS name (LINK, C:\\QB\\LINK.EXE) found as DOS finds\n"
      "a command: NAME.COM, NAME.EXE, then NAME.BAT, in the current directory, then\n"
      "along PATH.\n"
      "\n"
      "Environment:\n"
      "  ZEL_DRIVES   the DOS drives on Linux, as C=/srv/dos;D=/mnt/src; unset, C: is\n"
      "               the directory dosrun starts in and Z: is /\n"
      "  ZEL_HOST_EXEC\n"
      "               host directories whose programs DOS programs may start;\n"
      "               unset, DOS programs start no host program\n"
      "  ZEL_DOS_VERSION\n"
      "               the DOS version DOS programs are told, as 3.30; unset, 5.00\n"
      "  PATH         where programs are found (a host PATH is translated through the\n"
      "               drives)\n"
      "  COMSPEC      the command interpreter, for batch files\n"
      "\n"
      "The whole of it: man dosrun\n";
  ZelResult none = Run({});
  EXPECT_EQ(none.output, "");
  EXPECT_EQ(none.errors, HostLines(usage));
  EXPECT_EQ(none.exitStatus, 16);
  ZelResult help = Run({"--help"});
  EXPECT_EQ(help.output, HostLines(usage));
  EXPECT_EQ(help.errors, "");
  EXPECT_EQ(help.exitStatus, 0);
  ZelResult version = Run({"--version"});
  EXPECT_EQ(version.output, HostLines("dosrun (Zelmor) 1.00\n"));
  EXPECT_EQ(version.exitStatus, 0);
  // Also where the DOS view could not be set up.
  dir_.MakeDirectory("C/Long Name");
  ZelRun outside;
  outside.program = DOSRUN_BINARY;
  outside.directory = dir_.Host("C/Long Name");
  outside.arguments = {"--help"};
  EXPECT_EQ(RunZel(outside).output, HostLines(usage));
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

// A DOS program starts a host program only from a directory the user
// named in ZEL_HOST_EXEC: the host runs it, and the DOS program gets its
// exit code. Anywhere else the EXEC fails with error 5 and says why.
TEST_F(MachineTest, ADosProgramStartsOnlyTheHostProgramsItWasLetStart) {
  dir_.MakeDirectory("C/TOOLS");
  dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/TOOLS/HOST.EXE");
  dir_.CopyIn(ZEL_TOOLS_DIR "/faulty_tool", "C/OTHER.EXE");
  Tool("RUNNER.EXE", "RUNNER.EXE");
  std::vector<std::pair<std::string, std::string>> tool = {{"FAULTY_STATUS", "9"}, {"FAULTY_SAY", "host here"}};
  ZelResult refused = Run({"RUNNER.EXE", "C:\\STATUS.TXT", "C:\\TOOLS\\HOST.EXE", "X"}, DOSRUN_BINARY, tool);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.errors,
            HostLines("dosrun: C:\\RUNNER.EXE cannot start C:\\TOOLS\\HOST.EXE: it is a host program, and DOS "
                      "programs start only those in the directories of ZEL_HOST_EXEC\n"));
  EXPECT_EQ(dir_.ReadFile("C/STATUS.TXT"), "exec error 5\r\n");

  tool.emplace_back("ZEL_HOST_EXEC", "/nonexistent:" + dir_.Host("C/TOOLS"));
  ZelResult started = Run({"RUNNER.EXE", "C:\\STATUS.TXT", "C:\\TOOLS\\HOST.EXE", "X"}, DOSRUN_BINARY, tool);
  EXPECT_EQ(started.output, "host here\r\n");
  EXPECT_EQ(started.errors, "");
  EXPECT_EQ(started.exitStatus, 0);
  EXPECT_EQ(dir_.ReadFile("C/STATUS.TXT"), "9\r\n");

  // Only the directories named: C:\ is not one of them.
  ZelResult elsewhere = Run({"RUNNER.EXE", "C:\\STATUS.TXT", "C:\\OTHER.EXE"}, DOSRUN_BINARY, tool);
  EXPECT_EQ(elsewhere.output, "");
  EXPECT_EQ(dir_.ReadFile("C/STATUS.TXT"), "exec error 5\r\n");
}

// ZEL_DOS_VERSION sets the version that 30h gives; 5.00 without it, or
// with a value that is no version, which is said.
TEST_F(MachineTest, TheDosVersionIsTheSettings) {
  // MOV AH,30h; INT 21h; ADD AL,AH; MOV AH,4Ch; INT 21h: major + minor.
  Program("VER.COM", std::string("\xB4\x30\xCD\x21\x00\xE0\xB4\x4C\xCD\x21", 10));
  EXPECT_EQ(Run({"VER.COM"}).exitStatus, 5);
  EXPECT_EQ(Run({"VER.COM"}, DOSRUN_BINARY, {{"ZEL_DOS_VERSION", "3.30"}}).exitStatus, 33);
  ZelResult wrong = Run({"VER.COM"}, DOSRUN_BINARY, {{"ZEL_DOS_VERSION", "three"}});
  EXPECT_EQ(wrong.errors,
            HostLines("dosrun: ZEL_DOS_VERSION=three is no DOS version such as 3.30; the machine reports 5.00\n"));
  EXPECT_EQ(wrong.exitStatus, 5);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
