// Runs the built calculator on pipes and a pseudo-terminal that another program left with
// O_NONBLOCK set on their shared open file, as node and others do (POSIX only).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calculator_process.h"
#include "expected_text.h"
#include "pseudo_terminal.h"
#include "screen.h"

namespace {

using expected::dialogue;
using expected::first;
using expected::menu;
using expected::second;

// Where the program's standard input and output are, and which of them is left non-blocking.
enum class Ends {
  input_pipe,          // pipes; the input's is non-blocking
  output_pipe,         // pipes; the output's is non-blocking
  terminal,            // a pseudo-terminal, input and output, non-blocking
  output_to_terminal,  // input through a pipe, output to a non-blocking pseudo-terminal
};

// The keys are typed once the output ends with `wait_for` and then `pause_milliseconds` have
// passed, in which nothing is read or typed.
struct Step {
  std::string wait_for;
  std::string keys;
  int pause_milliseconds = 0;
};

struct NonBlockingCase {
  std::string name;
  Ends ends;
  const char* term;  // at the terminal: dumb for its own line mode, xterm for the editor
  std::vector<Step> steps;
  std::string output;  // through pipes, what the program wrote; at the terminal, the screen
};

void PrintTo(const NonBlockingCase& row, std::ostream* out) {
  *out << row.name;
}

// The end of a long output, enough to show where it went wrong.
std::string shown(std::string_view text) {
  constexpr std::size_t shown_size = 600;
  if (text.size() <= shown_size) return std::string(text);
  return "..." + std::string(text.substr(text.size() - shown_size));
}

bool is_non_blocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

void set_non_blocking(int descriptor) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

// The calculator started on the ends a case names, typed at and read from by the test.
class Session {
 public:
  explicit Session(const NonBlockingCase& row)
      : at_terminal_(row.ends == Ends::terminal || row.ends == Ends::output_to_terminal) {
    signal(SIGPIPE, SIG_IGN);
    start(row.ends, row.term);
  }
  ~Session() {
    if (child_ > 0 && status_ < 0) {
      kill(child_, SIGKILL);
      process::wait_for_exit(child_);
    }
    for (int end : {typed_at_, read_from_, shared_}) {
      if (end >= 0) close(end);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool started() const { return child_ > 0; }

  // Reads the output until it ends with `text`; false if the program ends first or is silent
  // for too long.
  bool wait_for(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(process::patience_milliseconds);
    while (!output().ends_with(text)) {
      if (std::chrono::steady_clock::now() > deadline || !read_output()) return false;
    }
    return true;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(typed_at_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The program's exit status once it ends, as a shell has it; -1 if it does not end.
  int exit_status() {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(process::patience_milliseconds);
    while (!program_has_ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }

  std::string output() const { return at_terminal_ ? screen_.text() : written_; }

  // Whether the open file the program was given is still non-blocking after it.
  bool left_non_blocking() const { return is_non_blocking(shared_); }

  // Reads the output until the program writes nothing for `milliseconds`: it waits for a key.
  void read_until_quiet(int milliseconds) {
    pollfd end{read_from_, POLLIN, 0};
    while (poll(&end, 1, milliseconds) > 0 && read_output()) {
    }
  }

  void send(int signal_number) { kill(child_, signal_number); }

  bool ended() { return program_has_ended(); }

  // The terminal's name, for another program to open it by.
  std::string terminal_name() const {
    const char* name = at_terminal_ ? ptsname(read_from_) : nullptr;
    return name == nullptr ? std::string() : name;
  }

 private:
  static constexpr int slice_milliseconds = 50;

  void start(Ends ends, const char* term) {
    const bool input_at_terminal = ends == Ends::terminal;
    int terminal = -1;
    int device = -1;
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (at_terminal_ && !pseudo_terminal::open_pseudo_terminal(terminal, device, {24, 80, 0, 0})) {
      return;
    }
    if ((!input_at_terminal && pipe(input) != 0) || (!at_terminal_ && pipe(output) != 0)) return;
    if (ends == Ends::input_pipe) shared_ = dup(input[0]);
    if (ends == Ends::output_pipe) shared_ = dup(output[1]);
    if (at_terminal_) shared_ = dup(device);
    set_non_blocking(shared_);
    child_ = fork();
    if (child_ == 0) {
      if (device >= 0 && !pseudo_terminal::take_terminal(device)) _exit(127);
      if (input[0] >= 0) dup2(input[0], STDIN_FILENO);
      if (output[1] >= 0) dup2(output[1], STDOUT_FILENO);
      for (int end : {terminal, input[0], input[1], output[0], output[1], shared_}) {
        if (end > STDERR_FILENO) close(end);
      }
      if (term != nullptr) setenv("TERM", term, 1);
      process::exec_calculator();
    }
    for (int end : {device, input[0], output[1]}) {
      if (end >= 0) close(end);
    }
    typed_at_ = input_at_terminal ? dup(terminal) : input[1];
    read_from_ = at_terminal_ ? terminal : output[0];
  }

  // Takes what the program wrote in the next slice of time; false once it has ended and written
  // everything.
  bool read_output() {
    pollfd end{read_from_, POLLIN, 0};
    if (poll(&end, 1, slice_milliseconds) <= 0) return !program_has_ended();
    char block[4096];
    const ssize_t got = read(read_from_, block, sizeof block);
    if (got <= 0) return false;
    const std::string_view text(block, static_cast<std::size_t>(got));
    if (at_terminal_) {
      screen_.show(text);
    } else {
      written_ += text;
    }
    return true;
  }

  bool program_has_ended() {
    int status = 0;
    if (status_ >= 0 || waitpid(child_, &status, WNOHANG) != child_) return status_ >= 0;
    status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return true;
  }

  bool at_terminal_;
  int typed_at_ = -1;   // the pipe the program reads, or the side of the terminal typed at
  int read_from_ = -1;  // the pipe the program writes, or the side of the terminal that shows
  int shared_ = -1;     // the open file left non-blocking, shared with the program
  pid_t child_ = -1;
  int status_ = -1;
  screen::Screen screen_{80};
  std::string written_;
};

class LeftNonBlocking : public testing::TestWithParam<NonBlockingCase> {
 protected:
  void SetUp() override {
    if (GetParam().ends != Ends::terminal && GetParam().ends != Ends::output_to_terminal) return;
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
      GTEST_SKIP() << "no pseudo-terminal can be opened here (" << std::strerror(errno) << ")";
    }
    close(terminal);
  }
};

// A read finds nothing yet and a write finds no room: the program waits for its descriptor as
// a blocking one would have, and the session is the one it would have been.
TEST_P(LeftNonBlocking, TheSessionIsAsWithoutTheFlag) {
  const NonBlockingCase& row = GetParam();
  Session session(row);
  ASSERT_TRUE(session.started());
  for (const Step& step : row.steps) {
    ASSERT_TRUE(session.wait_for(step.wait_for))
        << "waiting for: " << shown(step.wait_for) << "\noutput:\n"
        << shown(session.output()) << "\nexit status: " << session.exit_status();
    std::this_thread::sleep_for(std::chrono::milliseconds(step.pause_milliseconds));
    session.type(step.keys);
  }
  EXPECT_TRUE(session.wait_for(row.output)) << "output:\n" << shown(session.output());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_TRUE(session.output() == row.output) << "output:\n" << shown(session.output());
  EXPECT_TRUE(session.left_non_blocking());
}

const std::string first_prompt = std::string(first) + "\n";
const std::string second_prompt = std::string(second) + "\n";
// At the terminal, with the keys echoed.
const std::string screen_of_42 =
    menu + "3\n" + dialogue("-MULTIPLICATION-", {first, "6", second, "7", "6 * 7 = 42"}) + menu +
    "0\n";

// Each line typed a while after the program asks for it, so that its read finds nothing yet.
std::vector<Step> lines_typed_late(std::string_view line_end) {
  constexpr int late = 30;
  const auto line = [line_end](std::string_view text) {
    return std::string(text) + std::string(line_end);
  };
  return {{menu, line("3"), late},
          {first_prompt, line("6"), late},
          {second_prompt, line("7"), late},
          {menu, line("0"), late}};
}

// Ctrl-S holds the terminal's output until Ctrl-Q, so that the program's writes meanwhile find
// no room; the keys between are typed while it is held.
const std::vector<Step> typed_while_output_held = {{menu, "3\r"},
                                                   {first_prompt,
                                                    "\x13"
                                                    "6\r"},
                                                   {"", "\x11", 100},
                                                   {second_prompt, "7\r"},
                                                   {menu, "0\r"}};

// A long session's output, more than a pipe holds.
std::string operations(int count) {
  std::string input;
  for (int operation = 0; operation < count; ++operation) input += "3\n6\n7\n";
  return input + "0\n";
}
std::string output_of_operations(int count) {
  std::string output = menu;
  for (int operation = 0; operation < count; ++operation) {
    output += expected::multiplication + menu;
  }
  return output;
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, LeftNonBlocking,
    testing::Values(NonBlockingCase{"PipeWhoseWriterComesLate", Ends::input_pipe, nullptr,
                                    lines_typed_late("\n"), menu + expected::multiplication + menu},
                    // Read only once the pipe is full, so that writes find no room.
                    NonBlockingCase{"PipeWhoseReaderComesLate",
                                    Ends::output_pipe,
                                    nullptr,
                                    {{"", operations(300)}, {"", "", 100}},
                                    output_of_operations(300)},
                    // Its writes find the terminal's buffer full, or room for part of a line only.
                    NonBlockingCase{"TerminalReadLate",
                                    Ends::output_to_terminal,
                                    nullptr,
                                    {{"", operations(300)}, {"", "", 100}},
                                    output_of_operations(300)},
                    NonBlockingCase{"TerminalWithoutTheEditor", Ends::terminal, "dumb",
                                    lines_typed_late("\r"), screen_of_42},
                    NonBlockingCase{"TerminalWithTheEditor", Ends::terminal, "xterm",
                                    lines_typed_late("\r"), screen_of_42},
                    NonBlockingCase{"OutputHeldWithoutTheEditor", Ends::terminal, "dumb",
                                    typed_while_output_held, screen_of_42},
                    NonBlockingCase{"OutputHeldWithTheEditor", Ends::terminal, "xterm",
                                    typed_while_output_held, screen_of_42}),
    [](const testing::TestParamInfo<NonBlockingCase>& row) { return row.param.name; });

// Another program reading the same terminal through an open file of its own, which blocks: it
// is started before a key comes, and so takes the key first.
class OtherReader {
 public:
  explicit OtherReader(const std::string& terminal_name) {
    int taken[2];
    if (pipe(taken) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(taken[0]);
      const int terminal = open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
      char keys[64];
      const ssize_t got = terminal < 0 ? -1 : read(terminal, keys, sizeof keys);
      if (got > 0 && write(taken[1], keys, static_cast<std::size_t>(got)) != got) _exit(1);
      _exit(0);
    }
    close(taken[1]);
    taken_ = taken[0];
    // Time to open the terminal and be waiting in its read.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ~OtherReader() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      process::wait_for_exit(child_);
    }
    if (taken_ >= 0) close(taken_);
  }
  OtherReader(const OtherReader&) = delete;
  OtherReader& operator=(const OtherReader&) = delete;

  // What it read, once it has read; empty if it reads nothing for a while.
  std::string taken() const {
    pollfd end{taken_, POLLIN, 0};
    char keys[64];
    if (poll(&end, 1, 2000) <= 0) return "";
    const ssize_t got = read(taken_, keys, sizeof keys);
    return got > 0 ? std::string(keys, static_cast<std::size_t>(got)) : "";
  }

 private:
  pid_t child_ = -1;
  int taken_ = -1;
};

class SharedTerminal : public testing::Test {
 protected:
  void SetUp() override {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
      GTEST_SKIP() << "no pseudo-terminal can be opened here (" << std::strerror(errno) << ")";
    }
    close(terminal);
  }
};

// The other reader takes each key, often after the program's pselect saw it come, so that the
// program's read finds nothing (EAGAIN): the program waits for the next key, and the session
// goes on as it would have. Which of them is first is the system's to choose; over 20 keys the
// program's read finds nothing for some, on Linux for about half.
TEST_F(SharedTerminal, AKeyTakenByAnotherReaderIsWaitedPast) {
  const NonBlockingCase row{"", Ends::terminal, "xterm", {}, screen_of_42};
  Session session(row);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for(menu)) << "output:\n" << shown(session.output());
  session.read_until_quiet(200);
  for (int key = 0; key < 20; ++key) {
    const OtherReader other(session.terminal_name());
    // A resize: the program draws its line again and waits anew, after the other reader, whom
    // the key then wakes second.
    session.send(SIGWINCH);
    session.read_until_quiet(50);
    ASSERT_FALSE(session.ended()) << "ended before key " << key << ", with status "
                                  << session.exit_status() << "; output:\n"
                                  << shown(session.output());
    session.type("9");
    ASSERT_EQ(other.taken(), "9") << "key " << key;
  }
  const std::vector<Step> steps = {
      {menu, "3\r"}, {first_prompt, "6\r"}, {second_prompt, "7\r"}, {menu, "0\r"}};
  for (const Step& step : steps) {
    ASSERT_TRUE(session.wait_for(step.wait_for))
        << "waiting for: " << shown(step.wait_for) << "\noutput:\n"
        << shown(session.output()) << "\nexit status: " << session.exit_status();
    session.type(step.keys);
  }
  EXPECT_TRUE(session.wait_for(screen_of_42)) << "output:\n" << shown(session.output());
  EXPECT_EQ(session.exit_status(), 0);
  EXPECT_TRUE(session.left_non_blocking());
}

}  // namespace
