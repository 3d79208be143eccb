// The stand-in compiler's object modules with the real assembler and
// linker of the era: zel builds stand-in BASIC and a real assembler routine
// with the real LINK (the real tools on PATH as DOS programs, run in the
// machine) and runs the program. The real tools are taken from
// ../shared/dos-tools/1988 beside the checkout, or from the folder
// ZEL_MASM_LINK_DIR names; without them the test is skipped.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "machine/e2e/machine_fixture.h"

namespace zel {
namespace e2e {
namespace {

std::string RealToolsFolder() {
  const char* folder = getenv("ZEL_MASM_LINK_DIR");
  return folder != nullptr && folder[0] != 0 ? folder : ZEL_SOURCE_DIR "/../shared/dos-tools/1988";
}

// The routine HELLO, which prints through DOS, and the BASIC sources: the
// main module calls it, a SUB of its own and one of the second module.
const char routine[] =
    "ROUT_TEXT SEGMENT BYTE PUBLIC 'CODE'\r\n"
    "        ASSUME CS:ROUT_TEXT\r\n"
    "        PUBLIC HELLO\r\n"
    "HELLO   PROC FAR\r\n"
    "        push ds\r\n"
    "        push cs\r\n"
    "        pop ds\r\n"
    "        mov dx, OFFSET MSG\r\n"
    "        mov ah, 9\r\n"
    "        int 21h\r\n"
    "        pop ds\r\n"
    "        ret\r\n"
    "MSG     DB 'Hello from the assembler routine', 13, 10, '$'\r\n"
    "HELLO   ENDP\r\n"
    "ROUT_TEXT ENDS\r\n"
    "        END\r\n";
const char mainModule[] =
    "' $USES ROUT.ASM SECOND.BAS\r\n"
    "DECLARE SUB Hello ()\r\n"
    "PRINT \"Hello from BASIC\"\r\n"
    "CALL Hello\r\n"
    "PRINT COMMAND$\r\n"
    "CALL Inside\r\n"
    "CALL Greet\r\n"
    "PRINT\r\n"
    "END 3\r\n"
    "SUB Inside STATIC\r\n"
    "    PRINT \"in a SUB of the module\"\r\n"
    "END SUB\r\n";
const char secondModule[] =
    "SUB Greet STATIC\r\n"
    "    PRINT \"in a SUB of the second module\"\r\n"
    "END SUB\r\n";

class StandinsWithRealToolsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    tools_ = RealToolsFolder();
    for (const char* tool : {"MASM.EXE", "LINK.EXE"}) {
      if (access((tools_ + "/" + tool).c_str(), R_OK) != 0) {
        GTEST_SKIP() << "no real " << tool << " in " << tools_
                     << " (ZEL_MASM_LINK_DIR names a folder with MASM.EXE and LINK.EXE)";
      }
    }
    dir_.MakeDirectory("C/BIN");
    dir_.MakeDirectory("C/WORK");
    dir_.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "C/BIN/BC.EXE");
    dir_.CopyIn(tools_ + "/MASM.EXE", "C/BIN/MASM.EXE");
    dir_.WriteFile("C/WORK/ROUT.ASM", routine);
    dir_.WriteFile("C/WORK/PROG.BAS", mainModule);
    dir_.WriteFile("C/WORK/SECOND.BAS", secondModule);
  }

  // zel PROG /RUN one two in C:\WORK, the tools found on the host PATH.
  ZelResult Build() const {
    ZelRun run;
    run.directory = dir_.Host("C/WORK");
    run.arguments = {"PROG", "/RUN", "one", "two"};
    const char* path = getenv("PATH");
    run.environment = {{"ZEL_DRIVES", "C=" + dir_.Host("C")},
                       {"PATH", dir_.Host("C/BIN") + ":" + (path != nullptr ? path : "/usr/bin:/bin")}};
    return RunZel(run);
  }

  std::string tools_;
};

const char compiled[] =
    "BC PROG,,PROG,\r\n\r\n"
    "Stand-in BASIC compiler (test tool of the Zelmor project)\r\n"
    "0 error(s) in PROG.BAS\r\n\r\n";

// What the tools print between the compile of PROG.BAS and the run is
// theirs (and differs between their versions): the steps are checked, not
// the tools' own lines.
void ExpectSteps(const std::string& output, const std::string& programOutput) {
  EXPECT_EQ(output.substr(0, sizeof compiled - 1), compiled);
  size_t assembly = output.find("\r\nMASM ROUT;\r\n");
  size_t second = output.find("\r\nBC SECOND,,SECOND,\r\n");
  size_t link = output.find("\r\nLINK @ZEL.$$$\r\n");
  EXPECT_NE(assembly, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(link, std::string::npos);
  EXPECT_LT(assembly, second);
  EXPECT_LT(second, link);
  std::string run = "\r\nC:\\WORK\\PROG ONE TWO \r\n" + programOutput;
  ASSERT_GE(output.size(), run.size());
  EXPECT_EQ(output.substr(output.size() - run.size()), run);
}

TEST_F(StandinsWithRealToolsTest, TheRealLinkerLinksStandInBasicWithARealRoutine) {
  dir_.CopyIn(tools_ + "/LINK.EXE", "C/BIN/LINK.EXE");
  ZelResult result = Build();
  ExpectSteps(result.output,
              "Hello from BASIC\r\n"
              "Hello from the assembler routine\r\n"
              "ONE TWO \r\n"
              "in a SUB of the module\r\n"
              "in a SUB of the second module\r\n"
              "\r\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(dir_.ReadFile("C/WORK/PROG.EXE").substr(0, 2), "MZ");
}

// The same objects, linked by the stand-in linker: the program runs the
// same statements, but no assembler routine (it is a host program).
TEST_F(StandinsWithRealToolsTest, TheStandInLinkerRunsTheSameStatements) {
  dir_.CopyIn(ZEL_TOOLS_DIR "/standin_link", "C/BIN/LINK.EXE");
  ZelResult result = Build();
  ExpectSteps(result.output,
              "Hello from BASIC\r\n"
              "ONE TWO \r\n"
              "in a SUB of the module\r\n"
              "in a SUB of the second module\r\n"
              "\r\n");
  EXPECT_EQ(result.exitStatus, 3);
}

}  // namespace
}  // namespace e2e
}  // namespace zel
