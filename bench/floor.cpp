// The floor of a full build: starts the tool runs listed in a file, one
// after another, each waited for, and nothing else:
//
//   bench_floor [--vfork] RUNLIST
//
// Each line of the list is a host program path and its arguments, separated
// by blanks. Each run is started with posix_spawn, or with vfork and execve
// (the cheapest start there is: the C library's posix_spawn also resets
// every signal in the child). Ends with status 0 when every run ended with
// 0, else with the first failing status.
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Starts one program and waits for it; its exit status, or 255.
int Run(std::vector<std::string>& words, bool useVfork) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  if (useVfork) {
    child = vfork();
    if (child == 0) {
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    if (child < 0) return 255;
  } else if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return 255;
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) return 255;
  return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
  bool useVfork = argc == 3 && strcmp(argv[1], "--vfork") == 0;
  if (argc != 2 && !useVfork) {
    fprintf(stderr, "usage: bench_floor [--vfork] RUNLIST\n");
    return 2;
  }
  const char* listName = argv[argc - 1];
  FILE* list = fopen(listName, "r");
  if (list == nullptr) {
    perror(listName);
    return 2;
  }
  std::vector<std::vector<std::string>> runs;
  char buffer[1024];
  while (fgets(buffer, sizeof buffer, list) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> words = Words(line);
    if (!words.empty()) runs.push_back(words);
  }
  fclose(list);
  for (std::vector<std::string>& run : runs) {
    int status = Run(run, useVfork);
    if (status != 0) return status;
  }
  return 0;
}
