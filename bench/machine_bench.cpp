// The DOS machine's own costs, in one process as the driver has them:
//
//   bench_machine DIR STARTS LOOPS
//   bench_machine --programs LIST
//
// In DIR (an 8.3 scratch directory that the DOS view maps as C:), the first
// form runs a program that ends at once STARTS times and prints the first
// start (which makes the processor) and the median of the others, in ms;
// then a loop of LOOPS rounds of two word stores and a LOOP, and prints
// its instructions per second (millions) and the cost of a store (ns).
//
// The second form runs the programs of the file LIST, one a line
// ("DIRECTORY PROGRAM TAIL", DOS paths over the DOS view of the
// environment), each from its directory, and prints the guest
// instructions they ran (millions), the time they took (ms, from the
// first start to the last end) and the instructions per second
// (millions). What the programs write to standard output is dropped. A
// program that does not end with 0 ends the run.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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

double Run(const char* name, const char* tail = "") {
  uint16_t completion = 0xFFFF;
  double start = Now();
  uint16_t error = zel::RunDosProgram(zel::DosName(name), zel::LineText(tail), completion);
  double took = Now() - start;
  if (error != 0 || completion != 0) {
    fprintf(stderr, "bench_machine: %s did not run (error %u, completion %04X)\n", name, error, completion);
    exit(1);
  }
  return took;
}

int Starts(int argc, char** argv) {
  std::string dir = argv[1];
  int starts = atoi(argv[2]);
  uint32_t loops = static_cast<uint32_t>(strtoul(argv[3], nullptr, 10));
  // INT 20h; and: MOV AX,2000h; MOV DS,AX; XOR BX,BX; MOV DX,outer;
  // again: MOV CX,inner; inner: MOV [BX],AX; MOV [BX+2],AX; LOOP inner;
  // DEC DX; JNZ again; INT 20h. The rounds are outer times 1000.
  uint32_t outer = loops / 1000 == 0 ? 1 : loops / 1000;
  std::string stores("\xB8\x00\x20\x8E\xD8\x31\xDB\xBA", 8);
  stores += static_cast<char>(outer & 0xFF);
  stores += static_cast<char>((outer >> 8) & 0xFF);
  stores += std::string("\xB9\xE8\x03\x89\x07\x89\x47\x02\xE2\xF9\x4A\x75\xF3\xCD\x20", 15);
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
  uint64_t before = zel::DosInstructionsRun();
  double loop = Run("STORES.COM") - median;
  double instructions = static_cast<double>(zel::DosInstructionsRun() - before);
  double stores2 = 2.0 * 1000 * outer;
  printf("%.3f %.3f %.1f %.2f\n", first, median, instructions / loop / 1e3, loop * 1e6 / stores2);
  return 0;
}

int Programs(int argc, char** argv) {
  FILE* list = fopen(argv[2], "r");
  if (list == nullptr) {
    fprintf(stderr, "bench_machine: cannot read %s\n", argv[2]);
    return 1;
  }
  std::vector<std::string> lines;
  char line[1024];
  while (fgets(line, sizeof line, list) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) lines.push_back(text);
  }
  fclose(list);
  // The programs' own output goes nowhere; the figures to the output the
  // command was given.
  fflush(stdout);
  int report = dup(1);
  int null = open("/dev/null", O_WRONLY);
  if (report < 0 || null < 0 || dup2(null, 1) < 0) return 1;
  close(null);
  if (!zel::StartPlatform(argc, argv)) return 1;
  double start = Now();
  uint64_t before = zel::DosInstructionsRun();
  for (const std::string& text : lines) {
    size_t blank = text.find(' ');
    size_t second = text.find(' ', blank + 1);
    std::string directory = text.substr(0, blank);
    std::string program = text.substr(blank + 1, second == std::string::npos ? std::string::npos : second - blank - 1);
    std::string tail = second == std::string::npos ? "" : text.substr(second);
    if (zel::ChangeDirectory(zel::DosName(directory.c_str())) != 0) {
      fprintf(stderr, "bench_machine: no directory %s\n", directory.c_str());
      return 1;
    }
    Run(program.c_str(), tail.c_str());
  }
  double took = Now() - start;
  double instructions = static_cast<double>(zel::DosInstructionsRun() - before);
  dprintf(report, "%.1f %.1f %.1f\n", instructions / 1e6, took, instructions / took / 1e3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zel::CountDosInstructions();
  if (argc == 3 && strcmp(argv[1], "--programs") == 0) return Programs(argc, argv);
  if (argc == 4) return Starts(argc, argv);
  fprintf(stderr, "usage: bench_machine DIR STARTS LOOPS\n       bench_machine --programs LIST\n");
  return 2;
}
