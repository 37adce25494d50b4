// Runs the built calculator as a person or a script would: through pipes and in a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

const std::string menu =
    "\n\n\n\n"
    "*************************\n"
    "* Tarvo Calculator 1.01 *\n"
    "*************************\n"
    "\n\n\n\n"
    "Press (1) for addition\n"
    "Press (2) for subtraction\n"
    "Press (3) for multiplication\n"
    "Press (4) for division\n"
    "Press (0) to EXIT\n"
    "\n";
const std::string multiplication =
    "\n\n-MULTIPLICATION-\nWhat is the first number?\nWhat is the second number?\n6 * 7 = 42\n";

constexpr int poll_milliseconds = 10000;

// Where the program's standard input comes from and its standard output goes.
enum class Input { pipe, directory };
enum class Output { pipe, full_device, closed };

struct Finished {
  std::string output;
  int exit_status = -1;
};

[[noreturn]] void exec_calculator() {
  signal(SIGPIPE, SIG_DFL);
  execl(CALC_BINARY, "calc", static_cast<char*>(nullptr));
  _exit(127);
}

int exit_status_of(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs the calculator on `input`, feeding and draining its pipes together so neither fills.
Finished run_calculator(std::string_view input, Input from = Input::pipe,
                        Output to = Output::pipe) {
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
  std::size_t fed = 0;
  int to_child = in_pipe[1];
  if (input.empty()) to_child = (close(to_child), -1);
  for (;;) {
    pollfd ends[2] = {{out_pipe[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(ends, to_child < 0 ? 1 : 2, poll_milliseconds) <= 0) {
      kill(child, SIGKILL);
      ADD_FAILURE() << "the calculator hung";
      break;
    }
    if (to_child >= 0 && ends[1].revents != 0) {
      const ssize_t written = write(to_child, input.data() + fed, input.size() - fed);
      fed += written > 0 ? static_cast<std::size_t>(written) : 0;
      if (written < 0 || fed == input.size()) to_child = (close(to_child), -1);
    }
    if (ends[0].revents != 0) {
      char block[4096];
      const ssize_t got = read(out_pipe[0], block, sizeof block);
      if (got <= 0) break;
      finished.output.append(block, static_cast<std::size_t>(got));
    }
  }
  if (to_child >= 0) close(to_child);
  close(out_pipe[0]);
  finished.exit_status = exit_status_of(child);
  return finished;
}

TEST(ThroughPipes, ACalculationAndItsExit) {
  const Finished finished = run_calculator("3\n6\n7\n0\n");
  EXPECT_EQ(finished.output, menu + multiplication + menu);
  EXPECT_EQ(finished.exit_status, 0);
}

TEST(ThroughPipes, ExitStatusTellsWhetherTheCalculationWasDone) {
  const struct {
    std::string_view input;
    int exit_status;
  } cases[] = {
      {"0\n", 0}, {"9\n", 0},    {"", 0},     {"3\n6\n7\n", 0},
      {"3\n", 1}, {"3\n6\n", 1}, {"3\n6", 1}, {"1\nx", 1},
  };
  for (const auto& session : cases) {
    EXPECT_EQ(run_calculator(session.input).exit_status, session.exit_status) << session.input;
  }
}

TEST(ThroughPipes, AReadErrorIsNotTakenForTheEndOfInput) {
  const Finished finished = run_calculator("", Input::directory);
  EXPECT_EQ(finished.output, menu);
  EXPECT_EQ(finished.exit_status, 1);
}

TEST(ThroughPipes, OutputThatCannotBeWrittenStopsTheProgram) {
  EXPECT_EQ(run_calculator("3\n6\n7\n0\n", Input::pipe, Output::full_device).exit_status, 1);
  EXPECT_EQ(run_calculator("3\n6\n7\n0\n", Input::pipe, Output::closed).exit_status, 1);
}

// A calculator in a pseudo-terminal, typed at as a person would.
class Terminal {
 public:
  Terminal() {
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ == 0) exec_calculator();
  }
  ~Terminal() {
    if (terminal_ >= 0) close(terminal_);
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      exit_status_of(child_);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads the screen until it ends with `text`; false if that never comes.
  bool wait_for(std::string_view text) {
    while (!screen_.ends_with(text)) {
      pollfd end{terminal_, POLLIN, 0};
      if (poll(&end, 1, poll_milliseconds) <= 0) return false;
      char block[4096];
      const ssize_t got = read(terminal_, block, sizeof block);
      if (got <= 0) return false;
      screen_.append(block, static_cast<std::size_t>(got));
    }
    return true;
  }

  // True if the program writes nothing more for a while: it waits for input.
  bool is_quiet() {
    pollfd end{terminal_, POLLIN, 0};
    return poll(&end, 1, 200) == 0;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  int exit_status() {
    waited_ = true;
    return exit_status_of(child_);
  }

  const std::string& screen() const { return screen_; }

 private:
  int terminal_ = -1;
  pid_t child_ = -1;
  bool waited_ = false;
  std::string screen_;
};

// What a terminal shows of program output: each line break as carriage return and line feed.
std::string on_screen(std::string_view text) {
  std::string shown;
  for (char character : text) {
    if (character == '\n') shown += '\r';
    shown += character;
  }
  return shown;
}

TEST(InATerminal, EachPromptIsOnScreenBeforeTheProgramWaits) {
  Terminal terminal;
  const std::string prompts[] = {on_screen(menu), on_screen("What is the first number?\n"),
                                 on_screen("What is the second number?\n"),
                                 on_screen("6 * 7 = 42\n" + menu)};
  const std::string_view keys[] = {"3\r", "6\r", "7\r", "0\r"};
  for (std::size_t step = 0; step < std::size(keys); ++step) {
    ASSERT_TRUE(terminal.wait_for(prompts[step]))
        << "waiting for: " << prompts[step] << "\nscreen: " << terminal.screen();
    EXPECT_TRUE(terminal.is_quiet());
    terminal.type(keys[step]);
  }
  ASSERT_TRUE(terminal.wait_for("0\r\n"));
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.screen(), on_screen(menu +
                                         "3\n\n\n-MULTIPLICATION-\nWhat is the first number?\n6\n"
                                         "What is the second number?\n7\n6 * 7 = 42\n" +
                                         menu + "0\n"));
}

TEST(InATerminal, ValuesTypedAheadOnOneLineAreNotWaitedFor) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(on_screen(menu)));
  terminal.type("2 10 4\r");
  ASSERT_TRUE(terminal.wait_for(on_screen("10 - 4 = 6\n" + menu)));
  terminal.type("0\r");
  ASSERT_TRUE(terminal.wait_for("0\r\n"));
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.screen(), on_screen(menu +
                                         "2 10 4\n\n\n-SUBTRACTION-\nWhat is the first number?\n"
                                         "What is the second number?\n10 - 4 = 6\n" +
                                         menu + "0\n"));
}

}  // namespace
