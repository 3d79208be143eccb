// The DOS machine's own costs, in one process as the driver has them:
//
//   bench_machine DIR STARTS LOOPS
//
// In DIR (an 8.3 scratch directory that the DOS view maps as C:), it runs a
// program that ends at once STARTS times and prints the first start (which
// makes the processor) and the median of the others, in ms; then a loop of
// LOOPS rounds of two word stores and a LOOP, and prints its instructions
// per second.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_programs.h"
#include "platform/platform_start.h"

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

bool Write(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

double Run(const char* name) {
  uint16_t completion = 0xFFFF;
  double start = Now();
  uint16_t error = zel::RunDosProgram(zel::DosName(name), zel::LineText(), completion);
  double took = Now() - start;
  if (error != 0 || completion != 0) {
    fprintf(stderr, "bench_machine: %s did not run (error %u, completion %04X)\n", name, error, completion);
    exit(1);
  }
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: bench_machine DIR STARTS LOOPS\n");
    return 2;
  }
  std::string dir = argv[1];
  int starts = atoi(argv[2]);
  uint32_t loops = static_cast<uint32_t>(strtoul(argv[3], nullptr, 10));
  // INT 20h; and: MOV AX,2000h; MOV DS,AX; XOR BX,BX; MOV ECX,loops;
  // again: MOV [BX],AX; MOV [BX+2],AX; LOOP again (ECX); INT 20h.
  std::string stores("\xB8\x00\x20\x8E\xD8\x31\xDB\x66\xB9", 9);
  for (int i = 0; i < 4; ++i) stores += static_cast<char>((loops >> (8 * i)) & 0xFF);
  stores += std::string("\x89\x07\x89\x47\x02\x67\xE2\xF8\xCD\x20", 10);
  if (!Write(dir + "/EMPTY.COM", std::string("\xCD\x20", 2)) || !Write(dir + "/STORES.COM", stores)) {
    fprintf(stderr, "bench_machine: cannot write the programs in %s\n", dir.c_str());
    return 1;
  }
  if (!zel::StartPlatform(argc, argv)) return 1;
  if (zel::ChangeDirectory(zel::DosName("C:\\")) != 0) return 1;

  double first = Run("EMPTY.COM");
  std::vector<double> later;
  for (int i = 1; i < starts; ++i) later.push_back(Run("EMPTY.COM"));
  std::sort(later.begin(), later.end());
  double median = later.empty() ? 0 : later[later.size() / 2];
  double loop = Run("STORES.COM") - median;
  double instructions = 3.0 * loops + 6;
  printf("%.3f %.3f %.1f %.1f\n", first, median, instructions / loop / 1e3, loop * 1e6 / (2.0 * loops));
  return 0;
}
