// A tool that is a batch file: zel finds no MASM.COM or MASM.EXE along PATH
// and hands the command to the command interpreter of COMSPEC, Windows'
// own cmd.exe, which finds MASM.BAT; the batch file's exit code is the
// tool's status.
#include <gtest/gtest.h>

#include <string>

#include "e2e/zel_runner.h"

namespace zel {
namespace e2e {
namespace {

TEST(BatchToolTest, BatchAssemblerRunsThroughComspecAndItsStatusCounts) {
  TempDosDirectory dir;
  dir.MakeDirectory("C/WORK");
  dir.MakeDirectory("BIN");
  dir.CopyIn(ZEL_TOOLS_DIR "/standin_bc", "BIN/BC.EXE");
  dir.CopyIn(ZEL_TOOLS_DIR "/standin_link", "BIN/LINK.EXE");
  dir.WriteFile("BIN/MASM.BAT", "@echo off\r\necho Batch assembler given %1\r\nexit /b 3\r\n");
  dir.WriteFile("C/WORK/MAIN.BAS", "PRINT \"M\"\r\n");
  dir.WriteFile("C/WORK/UTIL.ASM", "; util\r\n");
  ZelRun run;
  run.directory = dir.Host("C/WORK");
  run.arguments = {"MAIN", "UTIL.ASM"};
  run.environment = {{"PATH", dir.Host("BIN")}, {"COMSPEC", "C:\\windows\\system32\\cmd.exe"}};
  ZelResult result = RunZel(run);
  EXPECT_EQ(result.output,
            "BC MAIN,,MAIN,\r\n\r\nStand-in BASIC compiler (test tool of the Zelmor project)\r\n"
            "0 error(s) in MAIN.BAS\r\n\r\nMASM UTIL;\r\nBatch assembler given UTIL\r\n$MASM_ERROR$\r\n");
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_FALSE(dir.Exists("C/WORK/ZEL.$$$"));
}

}  // namespace
}  // namespace e2e
}  // namespace zel
