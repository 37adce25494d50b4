#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

// The built calculator run as a separate process.
namespace process {

/// Where the program's standard input comes from.
enum class Input { pipe, directory };
/// Where the program's standard output goes.
enum class Output { pipe, full_device, closed };

struct Finished {
  std::string output;
  int exit_status = -1;     ///< -1 when it did not exit normally or had to be killed
  long peak_kilobytes = 0;  ///< its peak resident memory
};

/// Input made a block at a time, so that a huge input never sits in the test's memory, where
/// a forked child would count it as its own. Each call gives the next block; empty at the end.
using InputBlocks = std::function<std::string_view()>;

/// Runs the calculator on the blocks, feeding and draining its pipes together so neither fills.
Finished run_calculator(const InputBlocks& next_block, Input from = Input::pipe,
                        Output to = Output::pipe);

/// Runs the calculator on `input`.
Finished run_calculator(std::string_view input, Input from = Input::pipe, Output to = Output::pipe);

/// Replaces a forked child with the calculator.
[[noreturn]] void exec_calculator();

/// Waits for a child; its exit status, or -1 when it did not exit normally.
int wait_for_exit(pid_t child, long* peak_kilobytes = nullptr);

/// How long a test waits for output before it takes the calculator as hung.
inline constexpr int patience_milliseconds = 10000;

}  // namespace process
