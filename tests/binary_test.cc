// Runs the built calculator as a script would: through pipes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "calculator_process.h"
#include "expected_text.h"

namespace {

using expected::menu;
using expected::multiplication;
using process::Finished;
using process::Input;
using process::Output;
using process::run_calculator;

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

TEST(ThroughPipes, KeysAnEditorWouldTakeAreReadAsPlainText) {
  // Even where TERM names a terminal that can be drawn on, a pipe's bytes go straight to the
  // readers: the escape byte is a choice with no digit, which ends the program.
  const char* term = std::getenv("TERM");
  const std::string term_before = term == nullptr ? "" : term;
  process::set_environment("TERM", "xterm");
  for (std::string_view input : {"\x1b[A\n", "\x1b[D3\n6\n7\n0\n"}) {
    const Finished finished = run_calculator(input);
    EXPECT_EQ(finished.output, menu) << testing::PrintToString(std::string(input));
    EXPECT_EQ(finished.exit_status, 0);
  }
  process::set_environment("TERM", term == nullptr ? nullptr : term_before.c_str());
}

TEST(ThroughPipes, AReadErrorIsNotTakenForTheEndOfInput) {
  const Finished finished = run_calculator("", Input::directory);
  EXPECT_EQ(finished.output, menu);
  EXPECT_EQ(finished.exit_status, 1);
}

TEST(ThroughPipes, OutputThatCannotBeWrittenStopsTheProgram) {
  // Even a session that would end well at the first menu fails when the menu was not written.
  for (std::string_view input : {"3\n6\n7\n0\n", "0\n", ""}) {
    for (Output to : {Output::full_device, Output::closed}) {
      EXPECT_EQ(run_calculator(input, Input::pipe, to).exit_status, 1)
          << input << " to " << static_cast<int>(to);
    }
  }
  EXPECT_EQ(run_calculator("3\n6\n7\n0\n", Input::pipe, Output::closed_pipe).exit_status,
            process::closed_pipe_exit_status);
}

TEST(ThroughPipes, EachLineEndsWithThePlatformsLineEnd) {
  const Finished finished = run_calculator("3\n6\n7\n0\n");
  const std::string session = menu + multiplication + menu;
  std::string written;
  for (char character : session) {
    if (character == '\n') {
      written += process::line_end;
    } else {
      written += character;
    }
  }
  EXPECT_EQ(finished.raw_output, written);
}

}  // namespace
