// The entry of dosrun: its name on the lines it writes for people, the DOS
// view set up from what the host gave the process, then the one program.
#include "common/exit_codes.h"
#include "dosrun/dos_run.h"
#include "platform/dos_services.h"
#include "platform/platform_start.h"
#include "platform/standard_error.h"

int main(int argc, char** argv) {
  zel::SetMessagePrefix("dosrun");
  if (!zel::StartPlatform(argc, argv)) zel::EndProgram(zel::haltDriverError);
  zel::RunDosRun();
}
