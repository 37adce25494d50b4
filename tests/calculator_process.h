#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// The built calculator run as a separate process. Each platform starts processes in its own
// file: calculator_process.cc on POSIX, calculator_process_windows.cc on Windows.
namespace process {

/// Where the program's standard input comes from.
enum class Input {
  pipe,
  directory,  ///< one that cannot be read: a directory, or on Windows a directory's handle
};
/// Where the program's standard output goes.
enum class Output {
  pipe,
  full_device,  ///< one that refuses every write: /dev/full (where there is none, a descriptor open
                ///< only for reading), or on Windows a read-only handle
  closed,       ///< no standard output at all
  closed_pipe,  ///< a pipe whose reading end is already closed
};

struct Finished {
  std::string output;        ///< with the platform's line ends turned into "\n"
  std::string raw_output;    ///< as written
  int exit_status = -1;      ///< as a shell has it: 128 + the signal when one ended it; -1 if hung
  long peak_kilobytes = -1;  ///< its peak resident memory; -1 where the platform cannot tell
};

/// The line end the calculator writes here.
extern const std::string_view line_end;

/// How the calculator ends when its output goes to a closed pipe: killed by SIGPIPE on POSIX,
/// an output failure (status 1) on Windows, which has no SIGPIPE.
extern const int closed_pipe_exit_status;

/// Input made a block at a time, so that a huge input never sits in the test's memory, where
/// a forked child would count it as its own. Each call gives the next block; empty at the end.
using InputBlocks = std::function<std::string_view()>;

/// Runs the calculator on the blocks, feeding and draining its pipes together so neither fills.
Finished run_calculator(const InputBlocks& next_block, Input from = Input::pipe,
                        Output to = Output::pipe);

/// Runs the calculator on `input`.
inline Finished run_calculator(std::string_view input, Input from = Input::pipe,
                               Output to = Output::pipe) {
  bool given = false;
  return run_calculator([&]() { return std::exchange(given, true) ? std::string_view() : input; },
                        from, to);
}

/// Sets an environment variable for the calculators started from now on; unsets it when
/// `value` is null.
void set_environment(const char* name, const char* value);

/// POSIX only, for the terminal tests: replaces a forked child with the calculator.
[[noreturn]] void exec_calculator();

/// POSIX only: waits for a child; its exit status as in Finished.
int wait_for_exit(pid_t child, long* peak_kilobytes = nullptr);

/// How long a test waits for output before it takes the calculator as hung.
inline constexpr int patience_milliseconds = 10000;

}  // namespace process
