// Runs the built calculator in a pseudo-terminal, typed at as a person would (POSIX only).
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calculator_process.h"
#include "expected_text.h"

namespace {

using expected::menu;

// A calculator in a pseudo-terminal, typed at as a person would.
class Terminal {
 public:
  Terminal() {
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ == 0) process::exec_calculator();
  }
  ~Terminal() {
    if (terminal_ >= 0) close(terminal_);
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      process::wait_for_exit(child_);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads the screen until it ends with `text`; false if that never comes.
  bool wait_for(std::string_view text) {
    while (!screen_.ends_with(text)) {
      pollfd end{terminal_, POLLIN, 0};
      if (poll(&end, 1, process::patience_milliseconds) <= 0) return false;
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
    return process::wait_for_exit(child_);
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
