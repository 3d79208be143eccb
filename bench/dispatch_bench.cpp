// The processor's ways of dispatching (processor/dispatch.h) measured on
// the same guest code, in one process:
//
//   bench_dispatch ROUNDS [LIST]
//
// Each round runs, with each way in turn, a small program of its own (a
// loop of loads, arithmetic, shifts, compares, branches and calls over
// the DOS view's C:, written into the current directory as MIX.COM) and,
// when LIST is given, the programs of LIST as bench_machine --programs
// reads them ("DIRECTORY PROGRAM TAIL"). It prints, for each way and each
// workload, the guest instructions, the median time and the median
// instructions per second (millions). What the programs write to
// standard output is dropped.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/bounded_string.h"
#include "platform/dos_services.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/processor/dispatch.h"
#include "platform/machine/processor/processor.h"
#include "platform/platform_start.h"

namespace {

using zel::machine::InterruptSink;
using zel::machine::Processor;
using zel::machine::RunResult;
namespace processor = zel::machine::processor;

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

// The processor with another run loop over the same handlers.
class BySwitch : public Processor {
 public:
  BySwitch() : Processor(zel::machine::MachinePlan()) {}
  RunResult Run(InterruptSink& sink) override { return processor::RunLoop<processor::BySwitch>(ReadyToRun(sink)); }
};
class ByTable : public Processor {
 public:
  ByTable() : Processor(zel::machine::MachinePlan()) {}
  RunResult Run(InterruptSink& sink) override { return processor::RunLoop<processor::ByTable>(ReadyToRun(sink)); }
};
class Threaded : public Processor {
 public:
  Threaded() : Processor(zel::machine::MachinePlan()) {}
  RunResult Run(InterruptSink& sink) override { return processor::RunThreaded<true>(ReadyToRun(sink)); }
};

struct Way {
  const char* name;
  std::unique_ptr<Processor> cpu;
  std::unique_ptr<zel::machine::DosKernel> dos;
};

// MOV CX,2000; outer: PUSH CX; MOV SI,100h; MOV CX,256; XOR AX,AX;
// XOR DX,DX; inner: LODSB; ADD DX,AX; MOV BL,AL; SHL BL,1; CMP BL,80h;
// JB skip; INC DX; skip: CALL sub; LOOP inner; POP CX; LOOP outer;
// INT 20h; sub: XOR DX,AX; RET.
const char mix[] =
    "\xB9\xD0\x07\x51\xBE\x00\x01\xB9\x00\x01\x31\xC0\x31\xD2\xAC\x01\xC2\x88\xC3\xD0\xE3\x80\xFB\x80"
    "\x72\x01\x42\xE8\x07\x00\xE2\xEE\x59\xE2\xE0\xCD\x20\x31\xC2\xC3";

struct Program {
  std::string directory;
  std::string path;
  std::string tail;
};

bool Run(zel::machine::DosKernel& dos, const Program& program) {
  if (zel::ChangeDirectory(zel::DosName(program.directory.c_str())) != 0) return false;
  uint16_t completion = 0xFFFF;
  return dos.RunProgram(program.path, program.tail, completion) == 0 && completion == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: bench_dispatch ROUNDS [LIST]\n");
    return 2;
  }
  int rounds = atoi(argv[1]);
  FILE* out = fopen("MIX.COM", "wb");
  if (out == nullptr || fwrite(mix, 1, sizeof mix - 1, out) != sizeof mix - 1 || fclose(out) != 0) {
    fprintf(stderr, "bench_dispatch: cannot write MIX.COM here\n");
    return 1;
  }
  fflush(stdout);
  int report = dup(1);
  int null = open("/dev/null", O_WRONLY);
  if (report < 0 || null < 0 || dup2(null, 1) < 0) return 1;
  close(null);
  std::vector<std::vector<Program>> workloads(1);
  std::vector<std::string> names = {"mix"};
  if (!zel::StartPlatform(argc, argv)) return 1;
  workloads[0].push_back(Program{std::string(zel::CurrentDirectory().Text(), zel::CurrentDirectory().Length()),
                                 "", ""});
  workloads[0][0].path = workloads[0][0].directory + (workloads[0][0].directory.back() == '\\' ? "" : "\\") + "MIX.COM";
  if (argc == 3) {
    FILE* list = fopen(argv[2], "r");
    if (list == nullptr) {
      fprintf(stderr, "bench_dispatch: cannot read %s\n", argv[2]);
      return 1;
    }
    std::vector<Program> programs;
    char line[1024];
    while (fgets(line, sizeof line, list) != nullptr) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      size_t blank = text.find(' ');
      if (blank == std::string::npos) continue;
      size_t second = text.find(' ', blank + 1);
      Program p{text.substr(0, blank), text.substr(blank + 1, second == std::string::npos ? std::string::npos : second - blank - 1),
                second == std::string::npos ? "" : text.substr(second + 1)};
      programs.push_back(p);
    }
    fclose(list);
    workloads.push_back(programs);
    names.push_back("list");
  }

  std::vector<Way> ways;
  ways.push_back(Way{"switch", std::unique_ptr<Processor>(new BySwitch()), nullptr});
  ways.push_back(Way{"table of pointers", std::unique_ptr<Processor>(new ByTable()), nullptr});
  ways.push_back(Way{"threaded", std::unique_ptr<Processor>(new Threaded()), nullptr});
  for (Way& way : ways) {
    way.cpu->CountInstructions(true);
    way.dos.reset(new zel::machine::DosKernel(*way.cpu));
  }

  // times[way][workload] over the rounds; instructions of the last round.
  std::vector<std::vector<std::vector<double>>> times(ways.size(), std::vector<std::vector<double>>(workloads.size()));
  std::vector<std::vector<uint64_t>> counts(ways.size(), std::vector<uint64_t>(workloads.size()));
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up
    for (size_t w = 0; w < workloads.size(); ++w) {
      for (size_t i = 0; i < ways.size(); ++i) {
        uint64_t before = ways[i].cpu->InstructionsRun();
        double start = Now();
        for (const Program& program : workloads[w]) {
          if (!Run(*ways[i].dos, program)) {
            fprintf(stderr, "bench_dispatch: %s did not run to its end\n", program.path.c_str());
            return 1;
          }
        }
        double took = Now() - start;
        if (round > 0) times[i][w].push_back(took);
        counts[i][w] = ways[i].cpu->InstructionsRun() - before;
      }
    }
  }
  dprintf(report, "| Dispatch | workload | guest instructions (M) | ms (median) | M instructions/s |\n|---|---|---|---|---|\n");
  for (size_t w = 0; w < workloads.size(); ++w) {
    for (size_t i = 0; i < ways.size(); ++i) {
      double ms = Median(times[i][w]);
      dprintf(report, "| %s | %s | %.1f | %.1f | %.1f |\n", ways[i].name, names[w].c_str(), counts[i][w] / 1e6, ms,
             counts[i][w] / ms / 1e3);
    }
  }
  return 0;
}
