// Starting the calculator on POSIX: fork, pipes and poll.
#include "calculator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "calculator_command.h"

namespace process {

namespace {

// The unit of ru_maxrss: bytes on macOS, KiB on Linux and the BSDs.
#ifdef __APPLE__
constexpr long peak_memory_unit = 1024;
#else
constexpr long peak_memory_unit = 1;
#endif

}  // namespace

const std::string_view line_end = "\n";
const int closed_pipe_exit_status = 128 + SIGPIPE;

void set_environment(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

void exec_calculator() {
  signal(SIGPIPE, SIG_DFL);  // the test ignores it; the calculator keeps the default
  execvp(calculator_command[0], const_cast<char* const*>(calculator_command));
  _exit(127);
}

int wait_for_exit(pid_t child, long* peak_kilobytes) {
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (peak_kilobytes != nullptr) *peak_kilobytes = usage.ru_maxrss / peak_memory_unit;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished run_calculator(const InputBlocks& next_block, Input from, Output to) {
  signal(SIGPIPE, SIG_IGN);  // a calculator that stops reading must not end the test
  int in_pipe[2];
  int out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return {};
  // Closed before the calculator starts, so that its very first write finds no reader.
  int from_child = to == Output::closed_pipe ? (close(out_pipe[0]), -1) : out_pipe[0];
  const pid_t child = fork();
  if (child == 0) {
    const int in = from == Input::pipe ? in_pipe[0] : open("/", O_RDONLY | O_DIRECTORY);
    dup2(in, STDIN_FILENO);
    if (to == Output::pipe || to == Output::closed_pipe) dup2(out_pipe[1], STDOUT_FILENO);
    if (to == Output::full_device) {
      // macOS has no /dev/full; a descriptor open only for reading refuses every write too.
      int full = open("/dev/full", O_WRONLY);
      if (full < 0) full = open("/dev/null", O_RDONLY);
      dup2(full, STDOUT_FILENO);
    }
    if (to == Output::closed) close(STDOUT_FILENO);
    for (int end : {in_pipe[0], in_pipe[1], from_child, out_pipe[1]}) {
      if (end >= 0) close(end);
    }
    exec_calculator();
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  Finished finished;
  std::string_view block = next_block();
  int to_child = in_pipe[1];
  if (block.empty()) to_child = (close(to_child), -1);
  while (from_child >= 0 || to_child >= 0) {
    // poll passes over a negative descriptor.
    pollfd ends[2] = {{from_child, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(ends, 2, patience_milliseconds) <= 0) {
      kill(child, SIGKILL);
      ADD_FAILURE() << "the calculator hung";
      break;
    }
    if (to_child >= 0 && ends[1].revents != 0) {
      const ssize_t written = write(to_child, block.data(), block.size());
      block.remove_prefix(written > 0 ? static_cast<std::size_t>(written) : 0);
      if (block.empty()) block = next_block();
      if (written < 0 || block.empty()) to_child = (close(to_child), -1);
    }
    if (from_child >= 0 && ends[0].revents != 0) {
      char output[65536];
      const ssize_t got = read(from_child, output, sizeof output);
      if (got <= 0) {
        from_child = (close(from_child), -1);
        // Input the calculator will never read is not waited for.
        if (to_child >= 0) to_child = (close(to_child), -1);
      } else {
        finished.raw_output.append(output, static_cast<std::size_t>(got));
      }
    }
  }
  if (to_child >= 0) close(to_child);
  if (from_child >= 0) close(from_child);
  finished.exit_status = wait_for_exit(child, &finished.peak_kilobytes);
  finished.output = finished.raw_output;
  return finished;
}

}  // namespace process
