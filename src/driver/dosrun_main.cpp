// The entry of dosrun: the platform sets up the DOS view from what the host
// gave the process, then the one program runs.
#include "common/exit_codes.h"
#include "driver/dos_run.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_programs.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  if (!zel::StartPlatform(argc, argv)) zel::EndProgram(zel::haltDriverError);
  zel::SetDosMessagePrefix("dosrun");
  zel::RunDosRun();
}
