// Runs the Windows program under wine in a pseudo-terminal, typed at as a person at a console
// would: wine's console host turns the terminal's keys into console input records and draws the
// console on the terminal. Built for the machine that runs the Windows preset's tests (Linux),
// since the Windows test runner's pipes are no console. Its arguments after GoogleTest's are the
// command that starts a Windows program: cmake/wine-run, the wine prefix, the built program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "expected_text.h"
#include "pseudo_terminal.h"
#include "screen.h"

namespace {

using expected::dialogue;
using expected::first;
using expected::menu;
using expected::second;

// The wine launcher, the prefix and the program, from the command line.
std::vector<std::string> windows_command;

constexpr int patience_milliseconds = 20000;

// The fields of a terminal's mode that a program may change.
bool same_mode(const termios& mode, const termios& other) {
  return mode.c_iflag == other.c_iflag && mode.c_oflag == other.c_oflag &&
         mode.c_lflag == other.c_lflag && std::memcmp(mode.c_cc, other.c_cc, sizeof mode.c_cc) == 0;
}

// How the program is started.
struct Start {
  const char* term = "xterm";  // TERM, unset when null
  unsigned short width = 80;
  // A command line for cmd to run in the program's folder instead of the program alone.
  std::string command_line;
};

// The calculator under wine in a pseudo-terminal of its own.
class ConsoleUnderWine {
 public:
  explicit ConsoleUnderWine(const Start& start = {}) : screen_(start.width, rows) {
    const winsize size{rows, start.width, 0, 0};
    if (!pseudo_terminal::open_pseudo_terminal(terminal_, device_, size)) return;
    tcgetattr(device_, &mode_found_);
    program_ = fork();
    if (program_ == 0) {
      close(terminal_);
      run(start);
    }
  }
  ~ConsoleUnderWine() {
    if (program_ > 0 && !ended_) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    for (int end : {terminal_, device_}) {
      if (end >= 0) close(end);
    }
  }
  ConsoleUnderWine(const ConsoleUnderWine&) = delete;
  ConsoleUnderWine& operator=(const ConsoleUnderWine&) = delete;

  // Reads the screen until its text ends with `text`, or with `whole` is `text` alone; false if
  // that never comes.
  bool wait_for(std::string_view text, bool whole = false) {
    while (whole ? screen_.text() != text : !screen_.text().ends_with(text)) {
      if (!read_screen(patience_milliseconds)) return false;
    }
    return true;
  }

  // Reads what the console host still draws, as it may after the program has ended.
  void read_until_quiet() {
    while (read_screen(300)) {
    }
  }

  // Waits until wine's console host has taken the terminal's keys as they come, which it does
  // only once the program first waits for a key: keys typed before that the terminal itself
  // would echo.
  bool wait_until_read_as_typed() {
    for (int waited = 0; waited < patience_milliseconds; waited += 10) {
      if ((mode().c_lflag & ICANON) == 0) return true;
      read_screen(10);
    }
    return false;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Lets Ctrl-Z reach the console as a key. Wine's console host leaves the terminal's signal
  // keys on, so that at a real terminal Ctrl-Z stops wine itself, as it stops any program there;
  // a Windows console has no such signal, and the key reaches the program.
  void let_ctrl_z_through() {
    termios mode{};
    tcgetattr(device_, &mode);
    mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    tcsetattr(device_, TCSANOW, &mode);
  }

  // The program's status once it has ended, as wine gives it; -1 if it does not end.
  int exit_status() {
    for (int waited = 0; waited < patience_milliseconds; waited += 20) {
      read_screen(0);
      int status = 0;
      if (waitpid(program_, &status, WNOHANG) == program_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // The processor time the program's process has used, in clock ticks.
  long processor_ticks() const {
    std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    // After the name in parentheses: state, then 10 fields, then user and system time.
    std::istringstream after_name(fields.substr(fields.rfind(')') + 2));
    std::string field;
    for (int skipped = 0; skipped < 11; ++skipped) after_name >> field;
    long user = 0;
    long system = 0;
    after_name >> user >> system;
    return user + system;
  }

  // Whether the terminal's mode comes back as it was found. Wine's console host gives it back as
  // it goes, which may be a moment after the program has ended.
  bool mode_given_back() {
    for (int waited = 0; waited < patience_milliseconds; waited += 20) {
      if (same_mode(mode(), mode_found_)) return true;
      read_screen(20);
    }
    return false;
  }

  termios mode() const {
    termios mode{};
    tcgetattr(device_, &mode);
    return mode;
  }
  const screen::Screen& screen() const { return screen_; }
  std::string text() const { return screen_.text(); }

  static constexpr unsigned short rows = 24;

 private:
  [[noreturn]] void run(const Start& start) {
    if (!pseudo_terminal::take_terminal(device_)) _exit(127);
    if (start.term != nullptr) {
      setenv("TERM", start.term, 1);
    } else {
      unsetenv("TERM");
    }
    std::vector<std::string> command = windows_command;
    if (!start.command_line.empty()) {
      // cmd runs in the program's folder, where the command line names it alone.
      const std::string program = command.back();
      const std::size_t slash = program.rfind('/');
      if (slash != std::string::npos && chdir(program.substr(0, slash).c_str()) != 0) _exit(127);
      command.back() = "cmd";
      command.emplace_back("/c");
      command.push_back(start.command_line);
    }
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (std::string& argument : command) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }

  bool read_screen(int milliseconds) {
    pollfd end{terminal_, POLLIN, 0};
    if (poll(&end, 1, milliseconds) <= 0) return false;
    char block[4096];
    const ssize_t got = read(terminal_, block, sizeof block);
    if (got <= 0) return false;
    screen_.show(std::string_view(block, static_cast<std::size_t>(got)));
    return true;
  }

  int terminal_ = -1;
  int device_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
  termios mode_found_{};
  screen::Screen screen_;
};

bool wine_installed() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((folder + "/wine").c_str(), X_OK) == 0) return true;
  }
  return false;
}

class UnderWine : public testing::Test {
 protected:
  void SetUp() override {
    if (windows_command.empty()) GTEST_SKIP() << "no Windows program was named to run";
    if (!wine_installed()) {
      GTEST_SKIP() << "wine is not installed here: these tests run the Windows program under it";
    }
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
      GTEST_SKIP() << "no pseudo-terminal can be opened here (" << std::strerror(errno)
                   << "): these tests type at the program through one";
    }
    close(terminal);
  }
};

const std::string first_prompt = std::string(first) + "\n";
const std::string second_prompt = std::string(second) + "\n";
const std::string menu_lines = menu.substr(menu.find("Press (1)"));

std::string multiplication(std::string_view choice, std::string_view first_number,
                           std::string_view second_number, std::string_view result) {
  return std::string(choice) + "\n" +
         dialogue("-MULTIPLICATION-", {first, first_number, second, second_number, result});
}

// Keys typed once the screen ends with `wait_for`, or, with `whole`, once it is that alone.
struct Step {
  std::string wait_for;
  std::string keys;
  bool whole = false;
};

struct TypedSession {
  std::string name;
  Start start;
  std::vector<Step> steps;
  std::string screen;  // the whole session's text, of which the screen shows the last rows
  int exit_status;
  bool ctrl_z_typed = false;
};

void PrintTo(const TypedSession& session, std::ostream* out) {
  *out << session.name;
}

std::string session_name(const testing::TestParamInfo<TypedSession>& session) {
  return session.param.name;
}

class Typed : public UnderWine, public testing::WithParamInterface<TypedSession> {};

TEST_P(Typed, ShowsThisScreenAndEnds) {
  const TypedSession& session = GetParam();
  ConsoleUnderWine console(session.start);
  ASSERT_TRUE(console.wait_until_read_as_typed());
  if (session.ctrl_z_typed) console.let_ctrl_z_through();
  for (const Step& step : session.steps) {
    ASSERT_TRUE(console.wait_for(step.wait_for, step.whole))
        << "waiting for: " << step.wait_for << "\nscreen:\n"
        << console.text();
    console.type(step.keys);
  }
  EXPECT_EQ(console.exit_status(), session.exit_status) << console.text();
  console.read_until_quiet();
  // The screen shows the session's last rows, from the start of one.
  EXPECT_TRUE(("\n" + session.screen).ends_with("\n" + console.text()))
      << "expected the end of:\n"
      << session.screen << "\nscreen:\n"
      << console.text();
  EXPECT_EQ(console.screen().unknown(), "");
  EXPECT_TRUE(console.mode_given_back());
}

// No two of its tails of the same length alike, so that only the whole line's shows them.
const std::string long_number = "1.23456789012345678901234567890123456789012345678901";

INSTANTIATE_TEST_SUITE_P(
    Editing, Typed,
    testing::Values(
        // Insertion, Left, Ctrl-A, Alt-B, Ctrl-K, Backspace; Ctrl-L draws the question again.
        TypedSession{"EditingKeysAndCtrlL",
                     {},
                     {{menu, "3\r"},
                      {first_prompt,
                       "12\x1b[D5\x01"
                       "9\r"},
                      {second_prompt,
                       "7 8\x1b"
                       "b\x0b\x7f"},
                      {second_prompt + "7", "\x0c"},
                      {second_prompt + "7", "\r", true},
                      {menu, "0\r"}},
                     second_prompt + "7\n9152 * 7 = 64064\n" + menu + "0\n",
                     0},
        // Up at the menu recalls a choice, at a number the numbers; Ctrl-R searches them.
        TypedSession{"HistoryPerQuestionAndCtrlR",
                     {},
                     {{menu, "3\r"},
                      {first_prompt, "6\r"},
                      {second_prompt, "7\r"},
                      {menu, "\x1b[A"},
                      {menu + "3", "\r"},
                      {first_prompt, "\x1b[A\x1b[A"},
                      {first_prompt + "6", "\r"},
                      {second_prompt,
                       "\x12"
                       "7"},
                      {second_prompt + "(reverse-i-search)'7': 7", "\r"},
                      {menu, "0\r"}},
                     menu + multiplication("3", "6", "7", "6 * 7 = 42") + menu +
                         multiplication("3", "6", "7", "6 * 7 = 42") + menu + "0\n",
                     0},
        // The row scrolls sideways, leaving the last column free and the cell after the
        // line for the cursor, and shows the line whole when it is entered.
        TypedSession{"ALongLineInAPaneOf40Columns",
                     {"xterm", 40, {}},
                     {{menu, "3\r"},
                      {first_prompt, long_number},
                      {first_prompt + long_number.substr(long_number.size() - 38), "\x01"},
                      {first_prompt + long_number.substr(0, 39), "\r"},
                      {second_prompt, "2\r"},
                      {menu, "0\r"}},
                     multiplication("3", long_number.substr(0, 40) + "\n" + long_number.substr(40),
                                    "2", "1.23457 * 2 = 2.46914") +
                         menu + "0\n",
                     0},
        // One Backspace takes é, and one an emoji that came as two surrogate halves; Ctrl-D
        // at the menu ends the input.
        TypedSession{"ACharacterAndAnEmojiDeletedWholeThenCtrlDAtTheMenu",
                     {},
                     {{menu, "3\r"},
                      {first_prompt, "1\xc3\xa9"},
                      {first_prompt + "1\xc3\xa9",
                       "\x7f"
                       "5\r"},
                      {second_prompt,
                       "1\xf0\x9f\x98\x80\x7f"
                       "2\r"},
                      {menu, "\x04"}},
                     multiplication("3", "15", "12", "15 * 12 = 180") + menu,
                     0}),
    session_name);

// The console's own keys, as wine's console host makes them from a terminal's: a lone ESC at
// the end of what it reads at once is Escape, so the session waits for the screen after it;
// ESC [ 1 9 ~ is F8, and Ctrl-Delete, Ctrl-Home and Ctrl-End come from xterm's sequences.
// Ctrl-Backspace it cannot make: Ctrl-H comes as Ctrl with H, DEL as Backspace and ESC DEL as
// Alt-Backspace, so windows_keys_test alone covers it.
INSTANTIATE_TEST_SUITE_P(
    TheConsolesOwnKeys, Typed,
    testing::Values(
        // Escape empties the line; F8 finds the answer that begins with the text before the
        // cursor, and Enter enters it whole.
        TypedSession{"EscapeEmptiesTheLineAndF8FindsAnAnswerByItsStart",
                     {},
                     {{menu, "3\r"},
                      {first_prompt, "12 34"},
                      {first_prompt + "12 34", "\x1b"},
                      {first_prompt, "5\r"},
                      {second_prompt, "12\r"},
                      {menu, "3\r"},
                      {first_prompt, "2\r"},
                      {second_prompt, "1\x1b[19~"},
                      {second_prompt + "12", "\r"},
                      {menu, "0\r"}},
                     menu + multiplication("3", "5", "12", "5 * 12 = 60") + menu +
                         multiplication("3", "2", "12", "2 * 12 = 24") + menu + "0\n",
                     0},
        // Ctrl-Delete deletes the word after the cursor, Ctrl-End the rest of the line and
        // Ctrl-Home all before the cursor; Insert then overwrites.
        TypedSession{"CtrlDeleteCtrlEndCtrlHomeAndInsert",
                     {},
                     {{menu, "3\r"},
                      {first_prompt, "12 34 56\x1b[H\x1b[3;5~"},
                      {first_prompt + " 34 56", "\x1b[C\x1b[C\x1b[C\x1b[1;5F"},
                      {first_prompt + " 34", "\r"},
                      {second_prompt, "9 8 7\x1b[D\x1b[1;5H"},
                      {second_prompt + "7",
                       "\x1b[2~"
                       "6\r"},
                      {menu, "0\r"}},
                     menu + multiplication("3", " 34", "6", "34 * 6 = 204") + menu + "0\n",
                     0}),
    session_name);

INSTANTIATE_TEST_SUITE_P(
    EndOfInput, Typed,
    testing::Values(TypedSession{"CtrlDInACalculation",
                                 {},
                                 {{menu, "3\r"}, {first_prompt, "\x04"}},
                                 menu + "3\n" + dialogue("-MULTIPLICATION-", {first}),
                                 1},
                    TypedSession{"CtrlZThenEnterInACalculation",
                                 {},
                                 {{menu, "3\r"}, {first_prompt, "\x1a\r"}},
                                 menu + "3\n" + dialogue("-MULTIPLICATION-", {first}) + "\n",
                                 1,
                                 true},
                    TypedSession{
                        "CtrlZThenEnterAtTheMenu", {}, {{menu, "\x1a\r"}}, menu + "\n", 0, true},
                    // Text typed after Ctrl-Z, even if deleted, makes the line a line again.
                    TypedSession{"CtrlZThenTextThenEnterIsALine",
                                 {},
                                 {{menu, "3\r"},
                                  {first_prompt,
                                   "\x1a"
                                   "5\x7f\r"},
                                  {first_prompt + "\n", "6\r"},
                                  {second_prompt, "7\r"},
                                  {menu, "0\r"}},
                                 multiplication("3", "\n6", "7", "6 * 7 = 42") + menu + "0\n",
                                 0,
                                 true}),
    session_name);

INSTANTIATE_TEST_SUITE_P(
    ConsolesOwnEditing, Typed,
    testing::Values(
        // TERM=dumb keeps the console's own editing, with one history for every question: Up
        // at the menu recalls the number typed last.
        TypedSession{"WithTermDumb",
                     {"dumb", 80, {}},
                     {{menu, "3\r"},
                      {first_prompt, "12\x1b[D5\r"},
                      {second_prompt, "7\r"},
                      {menu, "\x1b[A"},
                      {menu + "7",
                       "\x7f"
                       "0\r"}},
                     multiplication("3", "152", "7", "152 * 7 = 1064") + menu + "0\n",
                     0},
        // Keys typed after the last line stay in the console for the next program, which
        // reads them with the console's own editing, given back: Left moves within the line.
        TypedSession{"KeysTypedAfterTheLastLineAreLeftForTheNextProgram",
                     {"xterm", 80, "tarvo-calc.exe & set /p typed=Next: & echo [%typed%]"},
                     {{menu, "0\rab\x1b[Dc\r"}},
                     menu + "0\nNext: acb\n[acb]\n",
                     0}),
    session_name);

// Ctrl-C ends the program, and the terminal is as it was found. Wine gives the status 0, where
// Windows gives STATUS_CONTROL_C_EXIT.
TEST_F(UnderWine, CtrlCEndsTheProgramAndTheTerminalIsGivenBack) {
  ConsoleUnderWine console;
  ASSERT_TRUE(console.wait_until_read_as_typed());
  ASSERT_TRUE(console.wait_for(menu));
  console.type("3\r");
  ASSERT_TRUE(console.wait_for(first_prompt));
  console.type("12\x03");
  EXPECT_NE(console.exit_status(), -1);
  EXPECT_TRUE(console.mode_given_back());
}

// Waiting at a prompt, the program takes no processor time.
TEST_F(UnderWine, WaitingForAKeyTheProgramIsIdle) {
  ConsoleUnderWine console;
  ASSERT_TRUE(console.wait_until_read_as_typed());
  ASSERT_TRUE(console.wait_for(menu));
  console.type("3\r12");
  ASSERT_TRUE(console.wait_for(first_prompt + "12"));
  const long before = console.processor_ticks();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  // A tick is 10 ms; a program that polled would take about a hundred in a second.
  EXPECT_LE(console.processor_ticks() - before, 5);
  console.type("\x15\x04");
  EXPECT_EQ(console.exit_status(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Each is a path; made whole, as wine takes its prefix only so and cmd runs in another folder.
  for (int argument = 1; argument < argc; ++argument) {
    windows_command.push_back(std::filesystem::absolute(argv[argument]).string());
  }
  return RUN_ALL_TESTS();
}
