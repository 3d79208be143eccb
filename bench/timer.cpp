// Runs a command a number of times and prints the median and the least of
// its wall-clock times and of its CPU times (user + system, the command's
// children included), in microseconds, and the largest resident size of
// the command or of one of its children, in KB:
//
//   bench_time [-n COUNT] [-w WARMUPS] [-d DIR] [-p PREPARE] [-x STATUS] [-o FILE] -- PROGRAM ARGS...
//
// PREPARE is a shell command run in DIR before every run (warm-ups too),
// outside the timing. The command's output goes to /dev/null, or to FILE
// (a program such as grep stops at the first match when it finds its
// output going to /dev/null). Every run must end with STATUS (default 0),
// or the timer fails with status 1.
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double wall;
  double cpu;
  double peak;  // KB
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

bool RunOnce(char** command, int expected, const char* output, Sample& sample) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  double start = Now();
  int error = posix_spawnp(&child, command[0], &actions, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    fprintf(stderr, "bench_time: cannot start %s: %s\n", command[0], strerror(error));
    return false;
  }
  int status = 0;
  rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) return false;
  sample.wall = Now() - start;
  sample.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  sample.peak = static_cast<double>(usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) {
    fprintf(stderr, "bench_time: %s ended with status 0x%x, not %d\n", command[0], status, expected);
    return false;
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 10;
  int warmups = 1;
  int expected = 0;
  const char* prepare = nullptr;
  const char* output = "/dev/null";
  int option;
  while ((option = getopt(argc, argv, "n:w:d:p:x:o:")) != -1) {
    switch (option) {
      case 'n': count = atoi(optarg); break;
      case 'w': warmups = atoi(optarg); break;
      case 'd':
        if (chdir(optarg) != 0) {
          perror(optarg);
          return 2;
        }
        break;
      case 'p': prepare = optarg; break;
      case 'x': expected = atoi(optarg); break;
      case 'o': output = optarg; break;
      default: return 2;
    }
  }
  if (optind >= argc || count < 1) {
    fprintf(stderr, "usage: bench_time [-n COUNT] [-w WARMUPS] [-d DIR] [-p PREPARE] [-x STATUS] [-o FILE] -- PROGRAM ARGS...\n");
    return 2;
  }
  char** command = argv + optind;
  std::vector<double> walls, cpus, peaks;
  for (int i = 0; i < warmups + count; ++i) {
    if (prepare != nullptr && system(prepare) != 0) {
      fprintf(stderr, "bench_time: the preparation failed: %s\n", prepare);
      return 1;
    }
    Sample sample;
    if (!RunOnce(command, expected, output, sample)) return 1;
    if (i < warmups) continue;
    walls.push_back(sample.wall);
    cpus.push_back(sample.cpu);
    peaks.push_back(sample.peak);
  }
  printf("%.0f %.0f %.0f %.0f %.0f\n", Median(walls) * 1e6, *std::min_element(walls.begin(), walls.end()) * 1e6,
         Median(cpus) * 1e6, *std::min_element(cpus.begin(), cpus.end()) * 1e6,
         *std::max_element(peaks.begin(), peaks.end()));
  return 0;
}
