// The order of the whole run, and the option state it starts from.
#include "driver/program_flow.h"

#include "build_steps/include_dependencies.h"
#include "build_steps/tool_runner.h"
#include "build_steps/tools_under_way.h"
#include "common/driver_state.h"
#include "common/exit_codes.h"
#include "driver/build_loop.h"
#include "driver/command_line.h"
#include "driver/config_file.h"
#include "flow/program_end.h"
#include "platform/dos_services.h"
#include "report/editor_lines.h"
#include "report/include_stack.h"

namespace zel {

void StartDriverState() {
  driverState.startDirectory = CurrentDirectory();
  driverState.sourceCount = 0;
  driverState.exeBase.Clear();
  driverState.linkWanted = true;
  driverState.checkDates = true;
  ForgetIncludeScans();
  ForgetToolsUnderWay();
}

namespace {

// The built program runs in the start directory, with the arguments given
// after "/RUN"; RunTool returns only when it ended with status 0.
[[noreturn]] void RunBuiltProgram() {
  RunTool(driverState.exeBase, driverState.runOptions);
  EndProgram(haltSuccess);
}

}  // namespace

void ResetOptionState() {
  driverState.runOptions.Clear();
  driverState.compileOptions.Clear();
  driverState.linkOptions.Clear();
  driverState.libraryList.Clear();
  driverState.errorFileName.Clear();
  driverState.runWanted = false;
}

void RunDriver() {
  StartReportModule();
  CheckReportForm();
  StartDriverState();
  ReadConfigFile();
  ScanCommandLine();
  driverState.exeBase.Clear();  // the first entry built names the program
  BuildAll();
  ReturnToStartDirectory();
  if (driverState.runWanted) RunBuiltProgram();
  FatalExit("", haltSuccess);
}

}  // namespace zel
