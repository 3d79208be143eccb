// The driver's program entry on a host (POSIX, Windows): --help and
// --version first, which need no DOS view; then the platform sets up the
// DOS view from what the host gave the process, and the run goes in its
// fixed order. ZEL.EXE's entry is driver_main.cpp.
#include "common/exit_codes.h"
#include "driver/help_text.h"
#include "driver/program_flow.h"
#include "platform/dos_services.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  if (argc >= 2) zel::TakeHostOption(argv[1]);
  if (!zel::StartPlatform(argc, argv)) zel::EndProgram(zel::haltDriverError);
  zel::RunDriver();
}
