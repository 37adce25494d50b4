// Start-up cost of a program as a whole process: the median wall time of spawning it with
// standard input and output on /dev/null until it has exited, and the median CPU time it
// used, which other work on a busy machine disturbs less. Usage: startup_time PROGRAM [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

double median(std::vector<double>& values) {
  const auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_time PROGRAM [RUNS]\n");
    return 2;
  }
  const long runs = argc > 2 ? std::atol(argv[2]) : 300;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char* const arguments[] = {argv[1], nullptr};
  char* const environment[] = {nullptr};
  std::vector<double> milliseconds;
  std::vector<double> cpu_milliseconds;
  for (long run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], &files, nullptr, arguments, environment) != 0) {
      std::perror(argv[1]);
      return 1;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    cpu_milliseconds.push_back(
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  }
  std::printf("median of %ld runs: %.3f ms wall, %.3f ms CPU: %s\n", runs, median(milliseconds),
              median(cpu_milliseconds), argv[1]);
  return 0;
}
