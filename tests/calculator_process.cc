#include "calculator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace process {

void exec_calculator() {
  signal(SIGPIPE, SIG_DFL);  // the test ignores it; the calculator keeps the default
  execl(CALC_BINARY, "calc", static_cast<char*>(nullptr));
  _exit(127);
}

int wait_for_exit(pid_t child, long* peak_kilobytes) {
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (peak_kilobytes != nullptr) *peak_kilobytes = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Finished run_calculator(std::string_view input, Input from, Output to) {
  bool given = false;
  return run_calculator([&]() { return std::exchange(given, true) ? std::string_view() : input; },
                        from, to);
}

Finished run_calculator(const InputBlocks& next_block, Input from, Output to) {
  signal(SIGPIPE, SIG_IGN);  // a calculator that stops reading must not end the test
  int in_pipe[2];
  int out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int in = from == Input::pipe ? in_pipe[0] : open("/", O_RDONLY | O_DIRECTORY);
    dup2(in, STDIN_FILENO);
    if (to == Output::pipe) dup2(out_pipe[1], STDOUT_FILENO);
    if (to == Output::full_device) dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
    if (to == Output::closed) close(STDOUT_FILENO);
    for (int end : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(end);
    exec_calculator();
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  Finished finished;
  std::string_view block = next_block();
  int to_child = in_pipe[1];
  if (block.empty()) to_child = (close(to_child), -1);
  for (;;) {
    pollfd ends[2] = {{out_pipe[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(ends, to_child < 0 ? 1 : 2, patience_milliseconds) <= 0) {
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
    if (ends[0].revents != 0) {
      char output[65536];
      const ssize_t got = read(out_pipe[0], output, sizeof output);
      if (got <= 0) break;
      finished.output.append(output, static_cast<std::size_t>(got));
    }
  }
  if (to_child >= 0) close(to_child);
  close(out_pipe[0]);
  finished.exit_status = wait_for_exit(child, &finished.peak_kilobytes);
  return finished;
}

}  // namespace process
