// The driver's program entry on DOS: the platform sets up the DOS view from
// what DOS gave the process, then the run goes in its fixed order. The
// hosts' entry is host_main.cpp.
#include "common/exit_codes.h"
#include "driver/program_flow.h"
#include "platform/dos_services.h"
#include "platform/platform_start.h"

int main(int argc, char** argv) {
  if (!zel::StartPlatform(argc, argv)) zel::EndProgram(zel::haltDriverError);
  zel::RunDriver();
}
