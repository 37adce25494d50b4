// Start-up cost of a program as a whole process: the median wall time of spawning it with
// standard input and output on /dev/null until it has exited. Usage: startup_time PROGRAM [RUNS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
  for (long run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], &files, nullptr, arguments, environment) != 0) {
      std::perror(argv[1]);
      return 1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  const auto middle = milliseconds.begin() + static_cast<long>(milliseconds.size() / 2);
  std::nth_element(milliseconds.begin(), middle, milliseconds.end());
  std::printf("%.3f ms median start-up of %ld runs: %s\n", *middle, runs, argv[1]);
  return 0;
}
