// The entry of dosrun: its name on the lines it writes for people; --help
// and --version, which need no DOS view; then the DOS view set up from
// what the host gave the process, and the one program.
#include "common/exit_codes.h"
#include "dosrun/dos_run.h"
#include "dosrun/usage.h"
#include "platform/dos_services.h"
#include "platform/platform_start.h"
#include "platform/standard_error.h"

int main(int argc, char** argv) {
  zel::SetMessagePrefix("dosrun");
  if (argc < 2) zel::DosRunUsageError();
  zel::TakeDosRunOption(argv[1]);
  if (!zel::StartPlatform(argc, argv)) zel::EndProgram(zel::haltDriverError);
  zel::RunDosRun();
}
