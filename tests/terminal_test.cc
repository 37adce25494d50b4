// Runs the built calculator in a pseudo-terminal, typed at as a person would (POSIX only).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_command.h"
#include "calculator_process.h"
#include "expected_text.h"
#include "pseudo_terminal.h"
#include "screen.h"

namespace {

using expected::dialogue;
using expected::first;
using expected::menu;
using expected::second;
using pseudo_terminal::open_pseudo_terminal;
using pseudo_terminal::take_terminal;

// What the test's shell tells about the calculator it runs.
struct JobReport {
  enum Kind { started, stopped, ended } kind;
  int value;  // the process id, the stop signal, or the exit status as a shell has it
  long cpu_milliseconds = 0;  // the processor time it has used, user and system, once it ended
};

void report(int reports, JobReport::Kind kind, int value, long cpu_milliseconds = 0) {
  const JobReport job{kind, value, cpu_milliseconds};
  if (write(reports, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(1);
}

// What the test asks of its shell, a byte each, as a person would type the shell's commands.
enum JobCommand : char {
  foreground = 'f',  // fg
  background = 'b',  // bg
  terminate = 't',   // kill %1: SIGTERM, then SIGCONT so that a stopped job sees it
};

// How the shell starts the calculator.
struct Start {
  const char* term = "xterm";  // TERM, unset when null
  unsigned short width = 80;
  bool in_background = false;        // as `tarvo-calc &`
  std::vector<int> ignored_signals;  // as `trap '' INT` before it
  std::vector<int> blocked_signals;  // held off, as a program that starts it may leave them
  std::string typed_before;          // keys typed before it starts
  std::string output_file;           // standard output to this file when not empty
};

[[noreturn]] void exec_calculator_as_job(const Start& start) {
  setpgid(0, 0);
  if (!start.in_background) tcsetpgrp(STDIN_FILENO, getpid());
  signal(SIGTTOU, SIG_DFL);
  for (int signal_number : start.ignored_signals) signal(signal_number, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number : start.blocked_signals) sigaddset(&blocked, signal_number);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  if (start.term != nullptr) {
    setenv("TERM", start.term, 1);
  } else {
    unsetenv("TERM");
  }
  if (!start.output_file.empty()) {
    const int file = open(start.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(127);
    close(file);
  }
  const rlimit no_core_file{0, 0};  // SIGQUIT and the faults dump core
  setrlimit(RLIMIT_CORE, &no_core_file);
  process::exec_calculator();
}

// Does what a job-control shell does for its job: owns the terminal as a session's leader,
// starts the calculator in a process group of its own, in the foreground where Ctrl-Z can stop
// it or in the background, takes the terminal back when it stops, carries out fg, bg and kill,
// and reports the job's stops and its end.
[[noreturn]] void run_as_shell(int terminal, int reports, int commands, const Start& start) {
  if (!take_terminal(terminal)) _exit(1);
  signal(SIGTTOU, SIG_IGN);  // the shell takes the terminal back from the background
  const pid_t calculator = fork();
  if (calculator == 0) {
    close(reports);
    close(commands);
    exec_calculator_as_job(start);
  }
  setpgid(calculator, calculator);
  if (!start.in_background) tcsetpgrp(STDIN_FILENO, calculator);
  report(reports, JobReport::started, calculator);
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t changed = wait4(calculator, &status, WUNTRACED | WNOHANG, &usage);
    if (changed < 0) _exit(1);
    if (changed == calculator && WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      report(reports, JobReport::stopped, WSTOPSIG(status));
    } else if (changed == calculator) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      const auto milliseconds = [](const timeval& time) {
        return static_cast<long>(time.tv_sec) * 1000 + static_cast<long>(time.tv_usec) / 1000;
      };
      report(reports, JobReport::ended,
             WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status),
             milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime));
      _exit(0);
    }
    pollfd asked{commands, POLLIN, 0};
    if (poll(&asked, 1, 5) <= 0) continue;
    char command = 0;
    if (read(commands, &command, 1) != 1) {
      kill(calculator, SIGKILL);  // the test has gone
      continue;
    }
    if (command == foreground) tcsetpgrp(STDIN_FILENO, calculator);
    if (command == terminate) killpg(calculator, SIGTERM);
    killpg(calculator, SIGCONT);
  }
}

// The fields of a terminal's mode that the program may change.
bool same_mode(const termios& mode, const termios& other) {
  return mode.c_iflag == other.c_iflag && mode.c_oflag == other.c_oflag &&
         mode.c_lflag == other.c_lflag && std::memcmp(mode.c_cc, other.c_cc, sizeof mode.c_cc) == 0;
}

Start started(const char* term, unsigned short width) {
  Start start;
  start.term = term;
  start.width = width;
  return start;
}

// A calculator in a pseudo-terminal, started by a small job-control shell as `start` says, and
// typed at as a person would.
class Terminal {
 public:
  explicit Terminal(const Start& start = {}) : screen_(start.width) {
    winsize size{24, start.width, 0, 0};
    if (!open_pseudo_terminal(terminal_, device_, size)) return;
    tcgetattr(device_, &mode_found_);
    type(start.typed_before);
    int reports[2];
    int commands[2];
    if (pipe(reports) != 0 || pipe(commands) != 0) return;
    shell_ = fork();
    if (shell_ == 0) {
      close(terminal_);
      close(reports[0]);
      close(commands[1]);
      run_as_shell(device_, reports[1], commands[0], start);
    }
    close(reports[1]);
    close(commands[0]);
    reports_ = reports[0];
    commands_ = commands[1];
    const JobReport started = next_report(process::patience_milliseconds);
    if (started.kind == JobReport::started) calculator_ = started.value;
  }
  explicit Terminal(const char* term, unsigned short width = 80) : Terminal(started(term, width)) {}
  ~Terminal() {
    if (calculator_ > 0 && !ended_) {
      kill(calculator_, SIGKILL);
      kill(calculator_, SIGCONT);
    }
    if (commands_ >= 0) close(commands_);
    if (shell_ > 0) process::wait_for_exit(shell_);
    for (int end : {terminal_, device_, reports_}) {
      if (end >= 0) close(end);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads the screen until its text ends with `text`; false if that never comes.
  bool wait_for(std::string_view text) {
    while (!screen_.text().ends_with(text)) {
      if (!read_screen(process::patience_milliseconds)) return false;
    }
    return true;
  }

  // True if the program writes nothing more for a while: it waits for input.
  bool is_quiet() {
    pollfd end{terminal_, POLLIN, 0};
    return poll(&end, 1, 200) == 0;
  }

  // Reads what the program writes until it is quiet.
  void read_until_quiet() {
    while (read_screen(200)) {
    }
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Writes on the screen as another program, such as the shell, would.
  void show(std::string_view text) {
    ASSERT_EQ(write(device_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  void send(int signal_number) { kill(calculator_, signal_number); }

  // Asks the shell to do as its command `fg`, `bg` or `kill %1` does.
  void ask_shell(JobCommand command) { ASSERT_EQ(write(commands_, &command, 1), 1); }

  // Waits for the program to stop; the signal that stopped it, or 0 if it ends or does not stop
  // within `patience`.
  int wait_until_stopped(int patience = process::patience_milliseconds) {
    const JobReport job = next_report(patience);
    return job.kind == JobReport::stopped ? job.value : 0;
  }

  // The exit status once the program ends; -1 if it does not end within `patience`.
  int exit_status(int patience = process::patience_milliseconds) {
    for (JobReport job = next_report(patience); job.kind != JobReport::ended;
         job = next_report(patience)) {
      if (job.value < 0) return -1;
    }
    return last_status_;
  }

  // The processor time the program used, once it has ended.
  long cpu_milliseconds() const { return cpu_milliseconds_; }

  // Sets O_NONBLOCK on the terminal's open file, which the program shares, as another program
  // may leave it.
  void leave_non_blocking() { fcntl(device_, F_SETFL, fcntl(device_, F_GETFL) | O_NONBLOCK); }

  // Whether the terminal's output is held (Ctrl-S): nothing written to it can go through.
  bool output_held() const {
    pollfd end{device_, POLLOUT, 0};
    return poll(&end, 1, 0) == 0;
  }

  // The terminal's mode now, and as it was before the program started.
  termios mode() const {
    termios mode{};
    tcgetattr(device_, &mode);
    return mode;
  }
  const termios& mode_found() const { return mode_found_; }

  // Sets the terminal's mode, as a shell sets its own when its job stops.
  void set_mode(const termios& mode) { tcsetattr(device_, TCSANOW, &mode); }

  // What was typed and is still there for the next program to read, once this one has ended.
  std::string unread_keys() {
    termios mode = this->mode();
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 3;  // tenths of a second
    tcsetattr(device_, TCSANOW, &mode);
    std::string keys;
    char block[256];
    for (ssize_t got = read(device_, block, sizeof block); got > 0;
         got = read(device_, block, sizeof block)) {
      keys.append(block, static_cast<std::size_t>(got));
    }
    return keys;
  }

  // Makes the window `width` columns wide; when `reflowing`, its rows are wrapped anew at
  // the new width, as tmux and VTE's terminals do, else left as they are, as xterm does.
  void resize(unsigned short width, bool reflowing = false) {
    if (reflowing) screen_.reflow(width);
    winsize size{24, width, 0, 0};
    ioctl(terminal_, TIOCSWINSZ, &size);
  }

  const screen::Screen& screen() const { return screen_; }
  std::string text() const { return screen_.text(); }
  const std::string& bytes() const { return bytes_; }

 private:
  bool read_screen(int milliseconds) {
    pollfd end{terminal_, POLLIN, 0};
    if (poll(&end, 1, milliseconds) <= 0) return false;
    char block[4096];
    const ssize_t got = read(terminal_, block, sizeof block);
    if (got <= 0) return false;
    bytes_.append(block, static_cast<std::size_t>(got));
    screen_.show(std::string_view(block, static_cast<std::size_t>(got)));
    return true;
  }

  JobReport next_report(int patience) {
    pollfd end{reports_, POLLIN, 0};
    JobReport job{JobReport::ended, -1};
    if (poll(&end, 1, patience) <= 0 ||
        read(reports_, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) {
      return {JobReport::ended, -1};
    }
    if (job.kind == JobReport::ended) {
      ended_ = true;
      last_status_ = job.value;
      cpu_milliseconds_ = job.cpu_milliseconds;
    }
    return job;
  }

  int terminal_ = -1;  // the side the test types at and reads the screen from
  int device_ = -1;    // the terminal device the calculator has
  int reports_ = -1;
  int commands_ = -1;
  pid_t shell_ = -1;
  pid_t calculator_ = -1;
  bool ended_ = false;
  int last_status_ = -1;
  long cpu_milliseconds_ = -1;
  termios mode_found_{};
  screen::Screen screen_;
  std::string bytes_;
};

const std::string first_prompt = std::string(first) + "\n";
const std::string second_prompt = std::string(second) + "\n";

// The screen of a multiplication: the choice, the two numbers as they show and the result.
std::string multiplication(std::string_view choice, std::string_view first_number,
                           std::string_view second_number, std::string_view result) {
  return std::string(choice) + "\n" +
         dialogue("-MULTIPLICATION-", {first, first_number, second, second_number, result});
}

// Keys typed once the screen ends with `wait_for`.
struct Step {
  std::string wait_for;
  std::string keys;
};

struct TypedSession {
  std::string name;
  std::vector<Step> steps;
  std::string screen;  // its whole text at the end
  int exit_status;
};

void PrintTo(const TypedSession& session, std::ostream* out) {
  *out << session.name;
}

void run_typed_session(Terminal& terminal, const TypedSession& session) {
  for (const Step& step : session.steps) {
    ASSERT_TRUE(terminal.wait_for(step.wait_for))
        << "waiting for: " << step.wait_for << "\nscreen:\n"
        << terminal.text();
    terminal.type(step.keys);
  }
  ASSERT_TRUE(terminal.wait_for(session.screen)) << "screen:\n" << terminal.text();
  EXPECT_EQ(terminal.exit_status(), session.exit_status);
  EXPECT_EQ(terminal.text(), session.screen);
  EXPECT_EQ(terminal.screen().unknown(), "");
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  terminal.read_until_quiet();
  EXPECT_FALSE(terminal.screen().pastes_bracketed());
}

// A build chroot may have no pseudo-terminals (no devpts mounted); there these tests skip, and
// the rest of the suite still runs.
template <typename Base>
class NeedsPseudoTerminal : public Base {
 protected:
  void SetUp() override {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
      GTEST_SKIP() << "no pseudo-terminal can be opened here (" << std::strerror(errno)
                   << "): these tests type at the calculator through one";
    }
    close(terminal);
  }
};

using InATerminal = NeedsPseudoTerminal<testing::Test>;

TEST_F(InATerminal, EachPromptIsOnScreenBeforeTheProgramWaits) {
  Terminal terminal;
  const std::string prompts[] = {menu, first_prompt, second_prompt, "6 * 7 = 42\n" + menu};
  const std::string_view keys[] = {"3\r", "6\r", "7\r", "0\r"};
  for (std::size_t step = 0; step < std::size(keys); ++step) {
    ASSERT_TRUE(terminal.wait_for(prompts[step]))
        << "waiting for: " << prompts[step] << "\nscreen: " << terminal.text();
    EXPECT_TRUE(terminal.is_quiet());
    EXPECT_TRUE(terminal.screen().pastes_bracketed());  // while a line is read
    terminal.type(keys[step]);
  }
  ASSERT_TRUE(terminal.wait_for("0\n"));
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.text(), menu + multiplication("3", "6", "7", "6 * 7 = 42") + menu + "0\n");
  terminal.read_until_quiet();
  EXPECT_FALSE(terminal.screen().pastes_bracketed());
}

TEST_F(InATerminal, ValuesTypedAheadOnOneLineAreNotWaitedFor) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("2 10 4\r");
  ASSERT_TRUE(terminal.wait_for("10 - 4 = 6\n" + menu));
  terminal.type("0\r");
  ASSERT_TRUE(terminal.wait_for("0\n"));
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.text(), menu +
                                 "2 10 4\n\n\n-SUBTRACTION-\nWhat is the first number?\n"
                                 "What is the second number?\n10 - 4 = 6\n" +
                                 menu + "0\n");
}

// What a terminal shows of program output: each line break as carriage return and line feed.
std::string on_screen(std::string_view text) {
  std::string shown;
  for (char character : text) {
    if (character == '\n') shown += '\r';
    shown += character;
  }
  return shown;
}

TEST_F(InATerminal, WithoutAScreenToDrawOnTheTerminalEchoesAsBefore) {
  // Unset, empty or dumb, as in an editor's shell buffer: the terminal's own line mode, and
  // not one escape sequence.
  const std::string shown = on_screen(menu +
                                      "3\n\n\n-MULTIPLICATION-\nWhat is the first "
                                      "number?\n6\nWhat is the second number?\n7\n"
                                      "6 * 7 = 42\n" +
                                      menu + "0\n");
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"}) {
    Terminal terminal(term);
    const std::string prompts[] = {menu, first_prompt, second_prompt, menu};
    const std::string_view keys[] = {"3\r", "6\r", "7\r", "0\r"};
    for (std::size_t step = 0; step < std::size(keys); ++step) {
      ASSERT_TRUE(terminal.wait_for(prompts[step]));
      terminal.type(keys[step]);
    }
    ASSERT_TRUE(terminal.wait_for(menu + "0\n"));
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_EQ(terminal.bytes(), shown) << (term == nullptr ? "TERM unset" : term);
  }
}

class Typed : public NeedsPseudoTerminal<testing::TestWithParam<TypedSession>> {};

std::string session_name(const testing::TestParamInfo<TypedSession>& session) {
  return session.param.name;
}

TEST_P(Typed, ShowsThisScreenAndEnds) {
  Terminal terminal;
  run_typed_session(terminal, GetParam());
}

const std::string result_42 = multiplication("3", "6", "7", "6 * 7 = 42");

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, Typed,
    testing::Values(
        TypedSession{"LeftThenAnInsertionInsideANumber",
                     {{menu, "3\r"},
                      {first_prompt,
                       "67\x1b[D\x1b[D"
                       "1\r"},
                      {second_prompt, "2\r"},
                      {menu, "0\r"}},
                     menu + multiplication("3", "167", "2", "167 * 2 = 334") + menu + "0\n",
                     0},
        TypedSession{"BackspaceAndDelete",
                     {{menu, "3\r"},
                      {first_prompt, "6x\x7f\r"},
                      {second_prompt, "79\x01\x1b[3~\r"},
                      {menu, "0\r"}},
                     menu + multiplication("3", "6", "9", "6 * 9 = 54") + menu + "0\n",
                     0},
        TypedSession{"CtrlWCtrlUAndCtrlK",
                     {{menu,
                       "1 2\x17\x17"
                       "3\r"},
                      {first_prompt,
                       "12\x15"
                       "6\r"},
                      {second_prompt, "78\x02\x0b\r"},
                      {menu, "0\r"}},
                     menu + result_42 + menu + "0\n",
                     0},
        TypedSession{
            "CtrlDDeletesUnderTheCursorOnALineWithText",
            {{menu, "3\r"}, {first_prompt, "56\x02\x04\r"}, {second_prompt, "7\r"}, {menu, "0\r"}},
            menu + multiplication("3", "5", "7", "5 * 7 = 35") + menu + "0\n",
            0},
        TypedSession{"UnknownEscapeSequencesAreIgnored",
                     {{menu, "3\r"},
                      {first_prompt, "6\x1b[15~\x1b[1;5C\x1bOP\x1bx\r"},
                      {second_prompt, "7\r"},
                      {menu, "0\r"}},
                     menu + result_42 + menu + "0\n",
                     0},
        TypedSession{"AUtf8CharacterIsDeletedWhole",
                     {{menu, "3\r"},
                      {first_prompt, "6\xc3\xa9\x7f\r"},
                      {second_prompt, "7\xe6\xbc\xa2\x7f\r"},
                      {menu, "0\r"}},
                     menu + result_42 + menu + "0\n",
                     0}),
    session_name);

INSTANTIATE_TEST_SUITE_P(History, Typed,
                         testing::Values(TypedSession{"UpRecallsThePreviousChoiceAndRunsIt",
                                                      {{menu, "3\r"},
                                                       {first_prompt, "6\r"},
                                                       {second_prompt, "7\r"},
                                                       {menu, "\x1b[A\r"},
                                                       {first_prompt, "6\r"},
                                                       {second_prompt, "7\r"},
                                                       {menu, "0\r"}},
                                                      menu + result_42 + menu + result_42 + menu +
                                                          "0\n",
                                                      0},
                                         TypedSession{"ALinePartlyTypedIsKeptWhileWalkingAway",
                                                      {{menu, "3\r"},
                                                       {first_prompt, "6\r"},
                                                       {second_prompt, "7\r"},
                                                       {menu, "0\x1b[A\x1b[A\x1b[B\x1b[B\r"}},
                                                      menu + result_42 + menu + "0\n",
                                                      0}),
                         session_name);

INSTANTIATE_TEST_SUITE_P(EndOfInput, Typed,
                         testing::Values(TypedSession{"CtrlDAtTheMenu", {{menu, "\x04"}}, menu, 0},
                                         TypedSession{
                                             "CtrlDInACalculation",
                                             {{menu, "3\r"}, {first_prompt, "\x04"}},
                                             menu + "3\n" + dialogue("-MULTIPLICATION-", {first}),
                                             1}),
                         session_name);

TEST_F(InATerminal, PastedLinesGiveTheSessionTypedLineByLine) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r6\r7\r0\r");
  run_typed_session(terminal, {"pasted", {}, menu + result_42 + menu + "0\n", 0});
}

TEST_F(InATerminal, ALineWiderThanTheTerminalScrollsAndIsShownWholeWhenEntered) {
  Terminal terminal("xterm", 30);  // as wide as the menu's widest line allows
  const std::string number = "12345678901234567890123456789012345";
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r");
  ASSERT_TRUE(terminal.wait_for(first_prompt));
  terminal.type(number);
  // The last column stays free, and so does the cell after the line, for the cursor.
  ASSERT_TRUE(terminal.wait_for(first_prompt + number.substr(number.size() - 28)));
  EXPECT_EQ(terminal.screen().cursor_column(), 28);
  terminal.type("\x01");
  ASSERT_TRUE(terminal.wait_for(first_prompt + number.substr(0, 29)));
  EXPECT_EQ(terminal.screen().cursor_column(), 0);
  terminal.type("\r");
  ASSERT_TRUE(terminal.wait_for(second_prompt));
  terminal.type("2\r");
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("0\r");
  ASSERT_TRUE(terminal.wait_for(menu + "0\n"));
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_EQ(terminal.text(),
            menu +
                multiplication("3", number.substr(0, 30) + "\n" + number.substr(30), "2",
                               "1.23457e+34 * 2 = 2.46914e+34") +
                menu + "0\n");
}

TEST_F(InATerminal, ALineIsDrawnAgainForANewWidth) {
  Terminal terminal("xterm", 80);
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r");
  ASSERT_TRUE(terminal.wait_for(first_prompt));
  const std::string number(40, '1');
  terminal.type(number);
  ASSERT_TRUE(terminal.wait_for(first_prompt + number));
  terminal.resize(30);
  ASSERT_TRUE(terminal.wait_for(first_prompt + std::string(28, '1')));
  EXPECT_EQ(terminal.screen().cursor_column(), 28);
}

// In tmux, narrowed from 80 columns to 40 with a line of 50 digits and the cursor at its start,
// the terminal wraps the row onto two: drawn again, the row leaves nothing below it.
TEST_F(InATerminal, ALineDrawnAgainForANarrowerReflowingWindowLeavesNothingBelowIt) {
  Terminal terminal("xterm", 80);
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r");
  ASSERT_TRUE(terminal.wait_for(first_prompt));
  const std::string number = "12345678901234567890123456789012345678905555556789";
  terminal.type(number + "\x01");
  ASSERT_TRUE(terminal.wait_for(first_prompt + number));
  terminal.read_until_quiet();
  terminal.resize(40, true);
  ASSERT_TRUE(terminal.wait_for(first_prompt + number.substr(0, 39))) << terminal.text();
  terminal.read_until_quiet();
  EXPECT_EQ(terminal.screen().whole_text(), terminal.text());
  EXPECT_EQ(terminal.screen().cursor_column(), 0);
  EXPECT_EQ(terminal.screen().unknown(), "");
}

// Over a slow link a key's bytes may come apart: here each part comes 120 ms after the one
// before, more than twice the wait after an Escape, and the keys act as unsplit.
TEST_F(InATerminal, AKeysBytesPartedByPausesActAsTheKey) {
  const struct {
    std::string_view name;
    std::vector<std::string_view> parts;  // typed at the first number
    std::string_view number;
  } cases[] = {
      {"Left", {"12", "\x1b", "[D", "3\r"}, "132"},
      {"Left after ESC [", {"12\x1b[", "D3\r"}, "132"},
      {"Delete", {"12\x01\x1b", "[", "3", "~", "5\r"}, "52"},
      {"a paste", {"1\x1b", "[20", "0~42\x1b", "[20", "1~\x02", "5\r"}, "1452"},
  };
  for (const auto& split : cases) {
    Terminal terminal;
    ASSERT_TRUE(terminal.wait_for(menu)) << split.name;
    terminal.type("3\r");
    ASSERT_TRUE(terminal.wait_for(first_prompt)) << split.name;
    for (std::size_t part = 0; part < split.parts.size(); ++part) {
      if (part > 0) usleep(120000);
      terminal.type(split.parts[part]);
    }
    std::string entered = first_prompt;
    entered.append(split.number).append("\n").append(second_prompt);
    EXPECT_TRUE(terminal.wait_for(entered)) << split.name << "\n" << terminal.text();
  }
}

// How a session with the editor ended, and the status the shell then sees.
struct Ending {
  std::string name;
  std::string keys;   // typed after "3\r" and "12" at the first number
  int signal_number;  // sent after them, when not 0
  int exit_status;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

std::string ending_name(const testing::TestParamInfo<Ending>& ending) {
  return ending.param.name;
}

// Chooses multiplication and types 12 as its first number, not yet entered.
void type_first_number(Terminal& terminal) {
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r");
  ASSERT_TRUE(terminal.wait_for(first_prompt));
  terminal.type("12");
  ASSERT_TRUE(terminal.wait_for(first_prompt + "12"));
}

class GivenBack : public NeedsPseudoTerminal<testing::TestWithParam<Ending>> {};

TEST_P(GivenBack, TheTerminalsModeIsAsFoundAfterTheProgram) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  EXPECT_FALSE(same_mode(terminal.mode(), terminal.mode_found()));  // the editor's own mode
  EXPECT_TRUE(terminal.screen().pastes_bracketed());
  terminal.type(GetParam().keys);
  if (GetParam().signal_number != 0) terminal.send(GetParam().signal_number);
  EXPECT_EQ(terminal.exit_status(), GetParam().exit_status);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  terminal.read_until_quiet();
  EXPECT_FALSE(terminal.screen().pastes_bracketed());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GivenBack,
    testing::Values(
        Ending{"ExitChosen", "\r7\r0\r", 0, 0}, Ending{"InputEndedAtTheMenu", "\r7\r\x04", 0, 0},
        Ending{"InputEndedInACalculation", "\x15\x04", 0, 1},
        Ending{"CtrlC", "\x03", 0, 128 + SIGINT}, Ending{"CtrlBackslash", "\x1c", 0, 128 + SIGQUIT},
        Ending{"SIGINT", "", SIGINT, 128 + SIGINT}, Ending{"SIGTERM", "", SIGTERM, 128 + SIGTERM},
        Ending{"SIGHUP", "", SIGHUP, 128 + SIGHUP}, Ending{"SIGQUIT", "", SIGQUIT, 128 + SIGQUIT},
        Ending{"SIGALRM", "", SIGALRM, 128 + SIGALRM},
        Ending{"SIGUSR1", "", SIGUSR1, 128 + SIGUSR1},
        Ending{"SIGUSR2", "", SIGUSR2, 128 + SIGUSR2},
        Ending{"SIGPIPE", "", SIGPIPE, 128 + SIGPIPE},
        Ending{"SIGVTALRM", "", SIGVTALRM, 128 + SIGVTALRM},
        Ending{"SIGPROF", "", SIGPROF, 128 + SIGPROF},
        Ending{"SIGXCPU", "", SIGXCPU, 128 + SIGXCPU},
        Ending{"SIGXFSZ", "", SIGXFSZ, 128 + SIGXFSZ},
        Ending{"SIGABRT", "", SIGABRT, 128 + SIGABRT}, Ending{"SIGILL", "", SIGILL, 128 + SIGILL},
        Ending{"SIGTRAP", "", SIGTRAP, 128 + SIGTRAP}, Ending{"SIGSYS", "", SIGSYS, 128 + SIGSYS}),
    ending_name);

// AddressSanitizer keeps its own handlers of these, which report and end the program their way.
class GivenBackAfterAFault : public GivenBack {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer handles faults' signals itself";
#endif
    GivenBack::SetUp();
  }
};

TEST_P(GivenBackAfterAFault, TheTerminalsModeIsAsFoundAfterTheProgram) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  terminal.send(GetParam().signal_number);
  EXPECT_EQ(terminal.exit_status(), GetParam().exit_status);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  terminal.read_until_quiet();
  EXPECT_FALSE(terminal.screen().pastes_bracketed());
}

INSTANTIATE_TEST_SUITE_P(Faults, GivenBackAfterAFault,
                         testing::Values(Ending{"SIGSEGV", "", SIGSEGV, 128 + SIGSEGV},
                                         Ending{"SIGBUS", "", SIGBUS, 128 + SIGBUS},
                                         Ending{"SIGFPE", "", SIGFPE, 128 + SIGFPE}),
                         ending_name);

// How a session ends while Ctrl-S holds the terminal's output.
struct HeldEnding {
  std::string name;
  bool non_blocking;        // O_NONBLOCK left on the terminal's open file by another program
  std::string typed_first;  // typed once the output is held, before the ending
  std::string keys;         // the ending's keys
  int signal_number;        // or its signal, when not 0
  int exit_status;          // as the shell sees it; for SIGTSTP, once killed
};

void PrintTo(const HeldEnding& ending, std::ostream* out) {
  *out << ending.name;
}

class OutputHeld : public NeedsPseudoTerminal<testing::TestWithParam<HeldEnding>> {};

// The program never waits for the terminal to take the request that ends bracketed pastes,
// and never tries it again and again: it ends, or stops, at once and uses no processor time
// meanwhile. The mode is given back before the output goes on (Ctrl-Q), and after.
TEST_P(OutputHeld, TheProgramEndsAtOnceWithoutSpinningAndGivesTheTerminalBack) {
  const HeldEnding& ending = GetParam();
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.read_until_quiet();
  if (ending.non_blocking) terminal.leave_non_blocking();
  terminal.type("\x13");
  for (int tries = 0; tries < 100 && !terminal.output_held(); ++tries) usleep(10000);
  ASSERT_TRUE(terminal.output_held());
  terminal.type(ending.typed_first);
  usleep(500000);  // the program waits for a key, or for room to echo one
  terminal.type(ending.keys);
  if (ending.signal_number != 0) terminal.send(ending.signal_number);
  constexpr int at_once = 2000;  // milliseconds, however loaded the machine
  const bool stops = ending.signal_number == SIGTSTP;
  const int stop = stops ? terminal.wait_until_stopped(at_once) : 0;
  if (stops) {
    EXPECT_EQ(stop, SIGTSTP) << "not stopped within " << at_once << " ms";
  } else {
    EXPECT_EQ(terminal.exit_status(at_once), ending.exit_status)
        << "not ended within " << at_once << " ms";
  }
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  EXPECT_TRUE(terminal.output_held());
  terminal.type("\x11");
  if (stops) {
    if (stop == 0) terminal.wait_until_stopped();
    terminal.ask_shell(terminate);
  }
  EXPECT_EQ(terminal.exit_status(), ending.exit_status);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  // Its start and the menu take a few milliseconds, more under an emulator; half a second of
  // trying again takes more.
  EXPECT_LT(terminal.cpu_milliseconds(), process::emulated ? 400 : 150);
}

// Ctrl-C and Ctrl-Z typed would let the output go on (a signal's key does on Linux with IXON
// set): their signals come as kill sends them, as a terminal that keeps the output held gives them.
INSTANTIATE_TEST_SUITE_P(
    Endings, OutputHeld,
    testing::Values(HeldEnding{"SIGINT", false, "", "", SIGINT, 128 + SIGINT},
                    HeldEnding{"CtrlDAtTheMenu", false, "", "\x04", 0, 0},
                    HeldEnding{"SIGTSTP", false, "", "", SIGTSTP, 128 + SIGTERM},
                    HeldEnding{"SIGINTWhileAKeysEchoWaits", false, "5", "", SIGINT, 128 + SIGINT},
                    HeldEnding{"SIGINTNonBlocking", true, "", "", SIGINT, 128 + SIGINT},
                    HeldEnding{"CtrlDAtTheMenuNonBlocking", true, "", "\x04", 0, 0},
                    HeldEnding{"SIGTSTPNonBlocking", true, "", "", SIGTSTP, 128 + SIGTERM},
                    HeldEnding{"SIGINTWhileAKeysEchoWaitsNonBlocking", true, "5", "", SIGINT,
                               128 + SIGINT}),
    [](const testing::TestParamInfo<HeldEnding>& ending) { return ending.param.name; });

// Stopped by Ctrl-Z, `fg`: twice.
TEST_F(InATerminal, StoppedTheTerminalIsGivenBackAndOnResumeKeysEditAgain) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  std::string shown = first_prompt + "12";
  for (int stop = 1; stop <= 2; ++stop) {
    terminal.type("\x1a");
    ASSERT_EQ(terminal.wait_until_stopped(), SIGTSTP) << "stop " << stop;
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found())) << "stop " << stop;
    terminal.read_until_quiet();
    EXPECT_FALSE(terminal.screen().pastes_bracketed()) << "stop " << stop;
    terminal.show("\r\n[1]+  Stopped\r\n");  // as a shell would, leaving the cursor on a new row
    shown += "\n[1]+  Stopped\n12";
    terminal.ask_shell(foreground);
    ASSERT_TRUE(terminal.wait_for(shown)) << terminal.text();
    EXPECT_FALSE(same_mode(terminal.mode(), terminal.mode_found())) << "stop " << stop;
    EXPECT_TRUE(terminal.screen().pastes_bracketed()) << "stop " << stop;
  }
  // Keys edit the line, not only a redrawn row: Left and an insertion, before Enter.
  terminal.type(
      "\x02"
      "0");
  ASSERT_TRUE(terminal.wait_for("[1]+  Stopped\n102")) << terminal.text();
  EXPECT_EQ(terminal.screen().cursor_column(), 2);
  terminal.type("\r2\r");
  ASSERT_TRUE(terminal.wait_for("102 * 2 = 204\n" + menu));
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
}

TEST_F(InATerminal, StoppedThenKilledTheProgramEnds) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  terminal.type("\x1a");
  ASSERT_EQ(terminal.wait_until_stopped(), SIGTSTP);
  terminal.ask_shell(terminate);  // from the background, where the shell has the terminal
  EXPECT_EQ(terminal.exit_status(), 128 + SIGTERM);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  terminal.read_until_quiet();
  EXPECT_FALSE(terminal.screen().pastes_bracketed());
}

TEST_F(InATerminal, StartedInTheBackgroundItWaitsStoppedAndEditsOnceInTheForeground) {
  Start start;
  start.in_background = true;
  Terminal terminal(start);
  ASSERT_EQ(terminal.wait_until_stopped(), SIGTTOU);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  EXPECT_EQ(terminal.text(), "");
  terminal.ask_shell(foreground);
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r");
  ASSERT_TRUE(terminal.wait_for(first_prompt));
  terminal.type("16\x1b[D2\r");
  ASSERT_TRUE(terminal.wait_for(second_prompt));
  terminal.type("5\r");
  ASSERT_TRUE(terminal.wait_for(multiplication("3", "126", "5", "126 * 5 = 630") + menu));
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
}

TEST_F(InATerminal, StartedInTheBackgroundAndKilledTheProgramEnds) {
  Start start;
  start.in_background = true;
  Terminal terminal(start);
  ASSERT_EQ(terminal.wait_until_stopped(), SIGTTOU);
  terminal.ask_shell(terminate);
  EXPECT_EQ(terminal.exit_status(), 128 + SIGTERM);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
}

TEST_F(InATerminal, ASignalIgnoredAtTheStartStaysIgnored) {
  Start start;
  start.ignored_signals = {SIGINT, SIGQUIT};
  Terminal terminal(start);
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  terminal.type("\x03\x1c");  // Ctrl-C and Ctrl-backslash
  terminal.send(SIGINT);
  terminal.type("\r7\r");
  ASSERT_TRUE(terminal.wait_for("12 * 7 = 84\n" + menu));
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
}

TEST_F(InATerminal, KeysTypedAfterTheLastLineAreLeftForTheShell) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("0\recho LEFTOVER\r");  // typed in one burst
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  EXPECT_EQ(terminal.unread_keys(), "echo LEFTOVER\n");
}

TEST_F(InATerminal, KeysTypedBeforeTheProgramStartedAreKept) {
  Start start;
  start.typed_before = "3\r12";
  Terminal terminal(start);
  ASSERT_TRUE(terminal.wait_for(first_prompt + "12"));
  terminal.type(
      "\x02"
      "0\r5\r");
  ASSERT_TRUE(terminal.wait_for("102 * 5 = 510\n" + menu));
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
}

TEST_F(InATerminal, APastesRestAndItsEndMarkerNeverReachTheShell) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("\x1b[200~3\r6\r7\r0\recho LEFTOVER\r\x1b[201~");
  EXPECT_EQ(terminal.exit_status(), 0);
  terminal.read_until_quiet();
  EXPECT_EQ(terminal.text(), menu + result_42 + menu + "0\n");
  EXPECT_EQ(terminal.unread_keys(), "");
}

// A terminal passes a long paste on in parts: the rest still coming after the program's last
// line is read and dropped up to the paste's end, and what is typed after it stays for the shell.
TEST_F(InATerminal, APastesRestComingInPartsAfterTheLastLineNeverReachesTheShell) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  const std::string_view parts[] = {"\x1b[200~3\r6\r7\r0\r", "echo LEFT", "OVER\r\x1b[20",
                                    "1~echo TYPED\r"};
  for (const std::string_view part : parts) {
    terminal.type(part);
    usleep(100000);  // half the wait for a paste's next part
  }
  EXPECT_EQ(terminal.exit_status(), 0);
  terminal.read_until_quiet();
  EXPECT_EQ(terminal.text(), menu + result_42 + menu + "0\n");
  EXPECT_EQ(terminal.unread_keys(), "echo TYPED\n");
}

TEST_F(InATerminal, WithOutputToAFileTheEditorIsOffAndTheFileHoldsWhatAPipeGives) {
  char folder[] = "/tmp/calc-terminal-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/output";
  {
    Start start;
    start.output_file = file;
    Terminal terminal(start);
    terminal.type("3\r6\r7\r0\r");
    EXPECT_EQ(terminal.exit_status(), 0);
    terminal.read_until_quiet();
    EXPECT_EQ(terminal.bytes(), "3\r\n6\r\n7\r\n0\r\n");  // the terminal's own echo, nothing else
  }
  std::ifstream written(file, std::ios::binary);
  const std::string output{std::istreambuf_iterator<char>(written), {}};
  EXPECT_EQ(output, process::run_calculator("3\n6\n7\n0\n").output);
  std::remove(file.c_str());
  rmdir(folder);
}

TEST_F(InATerminal, EscapeAloneDoesNothingAndTheKeyAfterItActs) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  terminal.type("\x1b");
  usleep(500000);  // ten times the wait for the rest of a key
  terminal.type("e1\r7\r");
  ASSERT_TRUE(terminal.wait_for("120 * 7 = 840\n" + menu));
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
}

TEST_F(InATerminal, KeysReadTogetherLeaveTheCursorWhereTheLineIsEdited) {
  Terminal terminal;
  ASSERT_TRUE(terminal.wait_for(menu));
  terminal.type("3\r");
  ASSERT_TRUE(terminal.wait_for(first_prompt));
  terminal.type("1234\x1b[D\x1b[D");
  ASSERT_TRUE(terminal.wait_for(first_prompt + "1234"));
  terminal.read_until_quiet();
  EXPECT_EQ(terminal.screen().cursor_column(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    OtherKeys, Typed,
    testing::Values(
        TypedSession{"TheLinuxConsolesF1AndAMouseReportInsideANumber",
                     {{menu, "3\r"},
                      {first_prompt, "12\x1b[[A3\r"},
                      {second_prompt, "4\x1b[M !!5\r"},
                      {menu, "0\r"}},
                     menu + multiplication("3", "123", "45", "123 * 45 = 5535") + menu + "0\n",
                     0},
        TypedSession{
            "AnEnterThatCutsASequenceShortEndsTheLine",
            {{menu, "3\r"}, {first_prompt, "6\x1b[\r"}, {second_prompt, "7\r"}, {menu, "0\r"}},
            menu + result_42 + menu + "0\n",
            0},
        TypedSession{
            "AltEnterDoesNotEndTheLine",
            {{menu, "3\r"}, {first_prompt, "6\x1b\r\r"}, {second_prompt, "7\r"}, {menu, "0\r"}},
            menu + result_42 + menu + "0\n",
            0},
        TypedSession{"AnEightBitByteIsRefusedAndTheQuestionAskedAgain",
                     {{menu, "3\r"},
                      {first_prompt,
                       "\xe9"
                       "12\r"},
                      {first_prompt, "6\r"},
                      {second_prompt, "7\r"},
                      {menu, "0\r"}},
                     menu + "3\n" +
                         dialogue("-MULTIPLICATION-",
                                  {first, "?12", first, "6", second, "7", "6 * 7 = 42"}) +
                         menu + "0\n",
                     0},
        TypedSession{"ACharacterLedBy0xE0IsDeletedWhole",
                     {{menu, "3\r"},
                      {first_prompt, "6\xe0\xa4\x95\x7f\r"},
                      {second_prompt, "7\r"},
                      {menu, "0\r"}},
                     menu + result_42 + menu + "0\n",
                     0}),
    session_name);

// A bracketed paste's text is text: a copied arrow's sequence or control key edits nothing, and
// its lines are entered one by one.
INSTANTIATE_TEST_SUITE_P(
    BracketedPastes, Typed,
    testing::Values(TypedSession{"PastedLinesAreEnteredOneByOne",
                                 {{menu, "\x1b[200~3\r6\r7\r\x1b[201~"}, {result_42 + menu, "0\r"}},
                                 menu + result_42 + menu + "0\n",
                                 0},
                    TypedSession{
                        "AnArrowsSequenceOrCtrlUInAPasteEditsNothing",
                        {{menu, "3\r"},
                         {first_prompt, "12\x1b[200~\x1b[D3\x1b[201~"},
                         {first_prompt + "12[D3",
                          "\x15"
                          "6\r"},
                         {second_prompt,
                          "7\x1b[200~\x15"
                          "8\x1b[201~\r"},
                         {menu, "0\r"}},
                        menu + multiplication("3", "6", "78", "6 * 78 = 468") + menu + "0\n",
                        0}),
    session_name);

// The menu's lines, as Ctrl-L draws them again at the top of a cleared screen.
const std::string menu_lines = menu.substr(menu.find("Press (1)"));

INSTANTIATE_TEST_SUITE_P(
    ClearAndSearch, Typed,
    testing::Values(TypedSession{"CtrlLAtTheMenuDrawsTheMenusLinesAndTheLine",
                                 {{menu, "3\x0c"}, {menu_lines + "3", "\r6\r7\r"}, {menu, "0\r"}},
                                 menu_lines + "3\n\n\n-MULTIPLICATION-\n" + first_prompt + "6\n" +
                                     second_prompt + "7\n6 * 7 = 42\n" + menu + "0\n",
                                 0},
                    TypedSession{"CtrlLAtANumberDrawsTheQuestionAndTheLine",
                                 {{menu, "3\r"},
                                  {first_prompt, "12\x02\x0c"},
                                  {"-MULTIPLICATION-\n" + first_prompt + "12", "\r7\r"},
                                  {menu, "0\r"}},
                                 "-MULTIPLICATION-\n" + first_prompt + "12\n" + second_prompt +
                                     "7\n12 * 7 = 84\n" + menu + "0\n",
                                 0},
                    TypedSession{"CtrlRFindsAnEarlierNumberAndEnterUsesIt",
                                 {{menu, "3\r"},
                                  {first_prompt, "6\r"},
                                  {second_prompt, "7\r"},
                                  {menu, "3\r"},
                                  {first_prompt,
                                   "\x12"
                                   "6"},
                                  {"(reverse-i-search)'6': 6", "\r"},
                                  {second_prompt,
                                   "\x12"
                                   "7\r"},
                                  {menu, "0\r"}},
                                 menu + result_42 + menu + result_42 + menu + "0\n",
                                 0}),
    session_name);

// For terminals whose Alt sends no Escape: Escape pressed alone, then a letter, however long
// after, is Alt with it.
TEST_F(InATerminal, EscapeThenAPauseLongerThanTheKeyPatienceThenBMovesBackAWord) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  terminal.type("\x1b");
  usleep(500000);  // ten times the wait for the rest of a key
  terminal.type("b");
  terminal.read_until_quiet();
  EXPECT_EQ(terminal.screen().row(terminal.screen().cursor_row()), "12");
  EXPECT_EQ(terminal.screen().cursor_column(), 0);
  terminal.type("5\r7\r");
  ASSERT_TRUE(terminal.wait_for("512 * 7 = 3584\n" + menu));
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
}

// Ctrl-L draws only what asked the question at hand: at the second number, its question alone,
// not the heading and the first question written before the first answer.
INSTANTIATE_TEST_SUITE_P(ClearAtTheSecondNumber, Typed,
                         testing::Values(TypedSession{
                             "CtrlLDrawsOnlyTheSecondQuestionAndTheLine",
                             {{menu, "3\r"},
                              {first_prompt, "6\r"},
                              {second_prompt, "7\x0c"},
                              {second_prompt + "7", "\r"},
                              {menu, "0\r"}},
                             second_prompt + "7\n6 * 7 = 42\n" + menu + "0\n",
                             0}),
                         session_name);

// Stopped by SIGSTOP, which it cannot see, and resumed by `fg`: the line is drawn again on the
// row the shell left the cursor on, and keys go on editing it.
TEST_F(InATerminal, StoppedUnseenAndResumedTheLineIsDrawnAgain) {
  Terminal terminal;
  ASSERT_NO_FATAL_FAILURE(type_first_number(terminal));
  terminal.send(SIGSTOP);
  ASSERT_EQ(terminal.wait_until_stopped(), SIGSTOP);
  terminal.set_mode(terminal.mode_found());  // the shell's own mode, as bash sets it
  terminal.show("\r\n[1]+  Stopped\r\n");
  terminal.ask_shell(foreground);
  ASSERT_TRUE(terminal.wait_for("[1]+  Stopped\n12")) << terminal.text();
  EXPECT_FALSE(same_mode(terminal.mode(), terminal.mode_found()));  // the editor's again
  EXPECT_TRUE(terminal.screen().pastes_bracketed());
  EXPECT_EQ(terminal.screen().cursor_column(), 2);
  terminal.type("5");
  ASSERT_TRUE(terminal.wait_for("[1]+  Stopped\n125")) << terminal.text();
  terminal.type("\r7\r");
  ASSERT_TRUE(terminal.wait_for("125 * 7 = 875\n" + menu)) << terminal.text();
  terminal.type("0\r");
  EXPECT_EQ(terminal.exit_status(), 0);
  EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found()));
  EXPECT_EQ(terminal.screen().unknown(), "");
}

// Started in the background with SIGTTOU ignored (`trap '' TTOU`, then `tarvo-calc &`) or held
// off, setting the mode would not stop the program and would take the terminal from the shell:
// the editor stays off, the shell's keys are still echoed, and the program stops when it reads,
// as any program does.
TEST_F(InATerminal, StartedInTheBackgroundWithSIGTTOUIgnoredOrHeldOffItLeavesTheTerminalAlone) {
  for (const bool ignored : {true, false}) {
    Start start;
    start.in_background = true;
    (ignored ? start.ignored_signals : start.blocked_signals) = {SIGTTOU};
    Terminal terminal(start);
    const char* const name = ignored ? "SIGTTOU ignored" : "SIGTTOU held off";
    ASSERT_TRUE(terminal.wait_for(menu)) << name << "\n" << terminal.text();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found())) << name;
    ASSERT_EQ(terminal.wait_until_stopped(), SIGTTIN) << name;
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found())) << name;
    terminal.type("echo typed");
    EXPECT_TRUE(terminal.wait_for(menu + "echo typed")) << name << "\n" << terminal.text();
    terminal.ask_shell(terminate);
    EXPECT_EQ(terminal.exit_status(), 128 + SIGTERM) << name;
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_found())) << name;
  }
}

}  // namespace
