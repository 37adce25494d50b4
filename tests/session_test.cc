// The dialogue and the menu loop: whole sessions, the numbers shown, the questions asked, and
// every way a session ends.
#include "calc/session.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ios>
#include <limits>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expected_text.h"

namespace calc {
namespace {

using expected::dialogue;
using expected::first;
using expected::menu;
using expected::multiplication;
using expected::second;

// One whole session: everything typed, everything that must come out, and how it must end. The
// output is compared in full, so a prompt too many or too few fails the case.
struct SessionCase {
  std::string input;
  std::string output;
  SessionEnd end;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter. The input is cut to
// 40 characters because one case carries a number of 1025 digits.
void PrintTo(const SessionCase& session, std::ostream* out) {
  *out << '"' << session.input.substr(0, 40) << '"';
}

// Runs one session from a string into a string, with a new Input each time so that nothing read
// ahead carries over. Both checks are EXPECTs, so a wrong output still lets the ending be
// reported. The Calculation tests go through here too.
void expect_session(const SessionCase& session) {
  std::stringbuf text(session.input);
  Input in(text);
  std::ostringstream out;
  const SessionEnd end = run_session(in, out);
  EXPECT_EQ(out.str(), session.output) << "input: " << session.input;
  EXPECT_EQ(end, session.end) << "input: " << session.input;
}

class Session : public testing::TestWithParam<SessionCase> {};

TEST_P(Session, WritesExactlyThisAndEnds) {
  expect_session(GetParam());
}

// One menu and nothing after it: whatever follows the choice on later lines is left unanswered.
// The large numbers are picked so that 32-bit wrapping would give 1: 4294967297 is 2^32 + 1, and
// -4294967295 is 1 modulo 2^32. Fifteen zeros and a 3 make sixteen characters, one more than the
// longest spelling of 3 accepted in the next suite.
INSTANTIATE_TEST_SUITE_P(
    ChoicesThatEnd, Session,
    testing::Values(SessionCase{"0\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"5\n1\n2\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"-1\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"100\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"q\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"7.5\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"010\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"08\n", menu, SessionEnd::exit_chosen},
                    SessionCase{std::string(15, '0') + "3\n", menu, SessionEnd::exit_chosen},
                    // Beyond 32 bits the choice saturates; wrapping would pick addition.
                    SessionCase{"4294967297\n1\n1\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"0x100000001\n1\n1\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"-4294967295\n1\n1\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"-0xFFFFFFFF\n1\n1\n", menu, SessionEnd::exit_chosen},
                    // Upper-case hexadecimal digits count: these are 26 and 42, not 1 and 2.
                    SessionCase{"0x1A\n1\n1\n", menu, SessionEnd::exit_chosen},
                    SessionCase{"0X2A\n1\n1\n", menu, SessionEnd::exit_chosen}));

// Spellings of 3 that are taken as multiplication: a sign, leading zeros, hexadecimal, and up to
// fifteen characters in all. Blank lines and spaces before the choice are skipped without the menu
// being written again. The closing 0 answers the second menu.
INSTANTIATE_TEST_SUITE_P(
    ChoicesThatMultiply, Session,
    testing::Values(
        SessionCase{"3\n6\n7\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{"+3\n6\n7\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{"03\n6\n7\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{"0x3\n6\n7\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{std::string(14, '0') + "3\n6\n7\n0\n", menu + multiplication + menu,
                    SessionEnd::exit_chosen},
        SessionCase{"\n\n  3\n6\n7\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen}));

// Values are parted by whitespace, not by lines, and a carriage return counts as whitespace. A
// value already waiting on the line does not suppress its question: "3 6 7 0" gives the same
// output as four separate lines. In that case the final 0 has no line break and still counts as
// the choice to exit.
INSTANTIATE_TEST_SUITE_P(
    SeveralValuesOnALine, Session,
    testing::Values(
        SessionCase{"3 6 7 0", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{"3\n6 7\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{"2 10 4\n0\n",
                    menu + dialogue("-SUBTRACTION-", {first, second, "10 - 4 = 6"}) + menu,
                    SessionEnd::exit_chosen},
        SessionCase{"3\r\n6\r\n7\r\n0\r\n", menu + multiplication + menu, SessionEnd::exit_chosen},
        SessionCase{"3\n\n\n6\n\n \t\n7\n0\n", menu + multiplication + menu,
                    SessionEnd::exit_chosen},
        SessionCase{"3\n6\n7\n3\n6\n7\n0\n", menu + multiplication + menu + multiplication + menu,
                    SessionEnd::exit_chosen}));

// A refused operand takes the rest of its line with it: in "abc 5" the 5 is dropped and the first
// number is asked for again. Numbers already accepted stay, so "6 x 9" keeps the 6, drops the 9
// and repeats just the second question. Four refusals in a row give five first questions. A number
// of 1025 characters is refused, while an exponent without digits is not: "6e" is read as 6 and
// "7e+" as 7.
INSTANTIATE_TEST_SUITE_P(
    OperandWithoutANumberIsAskedForAgain, Session,
    testing::Values(
        SessionCase{
            "3\nabc 5\n6\n7\n0\n",
            menu + dialogue("-MULTIPLICATION-", {first, first, second, "6 * 7 = 42"}) + menu,
            SessionEnd::exit_chosen},
        SessionCase{
            "3\n6 x 9\n7\n0\n",
            menu + dialogue("-MULTIPLICATION-", {first, second, second, "6 * 7 = 42"}) + menu,
            SessionEnd::exit_chosen},
        SessionCase{"3\n-\n.\n-.\ne5\n6\n7\n0\n",
                    menu +
                        dialogue("-MULTIPLICATION-",
                                 {first, first, first, first, first, second, "6 * 7 = 42"}) +
                        menu,
                    SessionEnd::exit_chosen},
        SessionCase{
            "3\n" + std::string(1025, '6') + " 1\n6\n7\n0\n",
            menu + dialogue("-MULTIPLICATION-", {first, first, second, "6 * 7 = 42"}) + menu,
            SessionEnd::exit_chosen},
        SessionCase{"3\n6e\n7e+\n0\n", menu + multiplication + menu, SessionEnd::exit_chosen}));

// Where the input stops decides the ending: input_ended at a menu with no choice begun,
// calculation_abandoned once a calculation has been chosen. A lone "-" is still a choice, and one
// that exits. A refused operand whose line is complete, as in "3\nx\n", is asked for once more
// before the end is met; "3\n6\n-" stops within the line, so its question is not repeated.
INSTANTIATE_TEST_SUITE_P(
    InputEnds, Session,
    testing::Values(SessionCase{"", menu, SessionEnd::input_ended},
                    SessionCase{"\n \n", menu, SessionEnd::input_ended},
                    SessionCase{"3\n6\n7\n", menu + multiplication + menu, SessionEnd::input_ended},
                    SessionCase{"-", menu, SessionEnd::exit_chosen},
                    SessionCase{"3", menu + dialogue("-MULTIPLICATION-", {first}),
                                SessionEnd::calculation_abandoned},
                    SessionCase{"3\n6", menu + dialogue("-MULTIPLICATION-", {first, second}),
                                SessionEnd::calculation_abandoned},
                    SessionCase{"3\n6\n-", menu + dialogue("-MULTIPLICATION-", {first, second}),
                                SessionEnd::calculation_abandoned},
                    SessionCase{"3\nx\n", menu + dialogue("-MULTIPLICATION-", {first, first}),
                                SessionEnd::calculation_abandoned}));

// One calculation, described by its heading and result line alone; the test builds the menus and
// questions around them.
struct CalculationCase {
  std::string input;  // choice and both operands
  std::string_view heading;
  std::string result_line;
};

// Cut short like a session's input, since one operand here has more than a thousand digits.
void PrintTo(const CalculationCase& calculation, std::ostream* out) {
  *out << '"' << calculation.input.substr(0, 40) << '"';
}

class Calculation : public testing::TestWithParam<CalculationCase> {};

// Adds a line break and a 0 to the input, so the session comes back to the menu and leaves by
// choice. The case's own input must therefore hold the choice and two acceptable operands, and no
// more.
TEST_P(Calculation, WritesTheResultLine) {
  const CalculationCase& calculation = GetParam();
  expect_session(
      {calculation.input + "\n0\n",
       menu + dialogue(calculation.heading, {first, second, calculation.result_line}) + menu,
       SessionEnd::exit_chosen});
}

// Results show six significant digits, so 2 / 3 ends in a rounded 7. A negative zero keeps its
// sign where the operand is repeated, but -0 + 0 is plain 0 under IEEE rounding to nearest.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Calculation,
    testing::Values(CalculationCase{"1 2 3", "-ADDITION-", "2 + 3 = 5"},
                    CalculationCase{"2 10 4", "-SUBTRACTION-", "10 - 4 = 6"},
                    CalculationCase{"2 3 5", "-SUBTRACTION-", "3 - 5 = -2"},
                    CalculationCase{"3 6 7", "-MULTIPLICATION-", "6 * 7 = 42"},
                    CalculationCase{"4 10 4", "-DIVISION-", "10 / 4 = 2.5"},
                    CalculationCase{"4 1 3", "-DIVISION-", "1 / 3 = 0.333333"},
                    CalculationCase{"4 2 3", "-DIVISION-", "2 / 3 = 0.666667"},
                    CalculationCase{"1 -2.5 0.25", "-ADDITION-", "-2.5 + 0.25 = -2.25"},
                    CalculationCase{"1 -0 0", "-ADDITION-", "-0 + 0 = 0"},
                    // A second point ends the number and starts the next.
                    CalculationCase{"1 .5.3", "-ADDITION-", "0.5 + 0.3 = 0.8"}));

// These results depend on operands and results being float. 16777217 is 2^24 + 1, which float
// cannot hold; it becomes 16777216 and the difference is 0. 1e38 * 10 passes the largest float,
// about 3.4e38, and gives infinity, while 1e-60 lies below the smallest subnormal and gives 0. In
// the last case the operand is raised to 1.17549e-38, but the quotient may be subnormal and is
// shown as it is.
INSTANTIATE_TEST_SUITE_P(
    SinglePrecision, Calculation,
    testing::Values(CalculationCase{"1 0.1 0.2", "-ADDITION-", "0.1 + 0.2 = 0.3"},
                    // Held in double, the difference would show as 0.0001.
                    CalculationCase{"2 1.0001 1", "-SUBTRACTION-", "1.0001 - 1 = 0.000100017"},
                    CalculationCase{"1 16777216 1", "-ADDITION-", "1.67772e+07 + 1 = 1.67772e+07"},
                    CalculationCase{"2 16777217 16777216", "-SUBTRACTION-",
                                    "1.67772e+07 - 1.67772e+07 = 0"},
                    CalculationCase{"3 1e38 10", "-MULTIPLICATION-", "1e+38 * 10 = inf"},
                    CalculationCase{"3 -1e38 10", "-MULTIPLICATION-", "-1e+38 * 10 = -inf"},
                    CalculationCase{"3 1e-30 1e-30", "-MULTIPLICATION-", "1e-30 * 1e-30 = 0"},
                    CalculationCase{"4 1e-40 4", "-DIVISION-", "1.17549e-38 / 4 = 2.93874e-39"}));

// Division by zero is a result like another, not an error: the session carries on to the next
// menu. The sign of the infinity comes from both operands, so the sign of a zero divisor matters.
INSTANTIATE_TEST_SUITE_P(DivisionByZero, Calculation,
                         testing::Values(CalculationCase{"4 1 0", "-DIVISION-", "1 / 0 = inf"},
                                         CalculationCase{"4 -1 0", "-DIVISION-", "-1 / 0 = -inf"},
                                         CalculationCase{"4 1 -0", "-DIVISION-", "1 / -0 = -inf"}));

// Operands are limited before the calculation, results are not: 1e39 is brought down to the
// largest float, yet that times 10 is still infinity. A nonzero operand too small for a normal
// float is raised to the smallest normal one with its sign kept, even 4e-324, at the very bottom
// of double's range. 1e-400 is below that range and counts as 0. The last operand is 1022 zeros
// and "25", 1024 characters, the longest length these tests show accepted.
INSTANTIATE_TEST_SUITE_P(
    OperandsBroughtIntoRange, Calculation,
    testing::Values(
        CalculationCase{"3 1e39 10", "-MULTIPLICATION-", "3.40282e+38 * 10 = inf"},
        CalculationCase{"1 1e39 0", "-ADDITION-", "3.40282e+38 + 0 = 3.40282e+38"},
        CalculationCase{"1 -1e400 0", "-ADDITION-", "-3.40282e+38 + 0 = -3.40282e+38"},
        CalculationCase{"1 1e-40 0", "-ADDITION-", "1.17549e-38 + 0 = 1.17549e-38"},
        CalculationCase{"1 -1e-40 0", "-ADDITION-", "-1.17549e-38 + 0 = -1.17549e-38"},
        // Too small for even a subnormal float, yet not zero.
        CalculationCase{"1 1e-50 0", "-ADDITION-", "1.17549e-38 + 0 = 1.17549e-38"},
        CalculationCase{"2 -3.26e-228 4e-324", "-SUBTRACTION-",
                        "-1.17549e-38 - 1.17549e-38 = -2.35099e-38"},
        CalculationCase{"1 1e-400 1", "-ADDITION-", "0 + 1 = 1"},
        // Past 19 characters the text is still read whole.
        CalculationCase{"1 0.000000000000000000001 1e-21", "-ADDITION-", "1e-21 + 1e-21 = 2e-21"},
        CalculationCase{"1 " + std::string(1022, '0') + "25 1", "-ADDITION-", "25 + 1 = 26"}));

// Kept apart from the table because two outputs are right and the table compares with one. The
// line breaks in the searched text make the match cover the whole result line.
TEST(SessionDivision, ZeroByZeroIsNotANumber) {
  std::stringbuf text("4 0 0 0");
  Input in(text);
  std::ostringstream out;
  EXPECT_EQ(run_session(in, out), SessionEnd::exit_chosen);
  // The sign of a NaN from 0/0 is the processor's choice.
  EXPECT_TRUE(out.str().find("\n0 / 0 = nan\n") != std::string::npos ||
              out.str().find("\n0 / 0 = -nan\n") != std::string::npos)
      << out.str();
}

// Hands out its text, then fails the next read as a broken device would.
class FailingInput : public std::streambuf {
 public:
  // The read area points into the member, which is initialised before this body runs; the
  // parameter has been moved from by then and must not be used.
  explicit FailingInput(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // The stream buffer calls this when its read area is used up, so the whole text is delivered
  // first. Throwing, instead of returning end of file, is what sets a failed read apart from the
  // end of the input.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

// At the menu a failed read gives input_failed; inside a calculation it gives
// calculation_abandoned, the same as the end of the input does. The difference shows in "3":
// followed by the end of the input it starts a multiplication, but followed by a failure it starts
// nothing, since more digits might have come.
TEST(SessionInputError, AtTheMenuOrInTheDialogueEndsTheSession) {
  const SessionCase cases[] = {
      {"", menu, SessionEnd::input_failed},
      {"3\n6\n7\n", menu + multiplication + menu, SessionEnd::input_failed},
      {"3\n", menu + dialogue("-MULTIPLICATION-", {first}), SessionEnd::calculation_abandoned},
      {"3\n6 ", menu + dialogue("-MULTIPLICATION-", {first, second}),
       SessionEnd::calculation_abandoned},
      {"3\n6\n7", menu + dialogue("-MULTIPLICATION-", {first, second}),
       SessionEnd::calculation_abandoned},
      // Right after the digits of a choice: the choice is not taken.
      {"3", menu, SessionEnd::input_failed},
      {"0x1", menu, SessionEnd::input_failed},
      // While the rest of a refused line is thrown away: the question is not asked again.
      {"3\nx", menu + dialogue("-MULTIPLICATION-", {first}), SessionEnd::calculation_abandoned},
      {"3\n6\n-x", menu + dialogue("-MULTIPLICATION-", {first, second}),
       SessionEnd::calculation_abandoned},
      {"3\n" + std::string(1025, '6'), menu + dialogue("-MULTIPLICATION-", {first}),
       SessionEnd::calculation_abandoned},
  };
  for (const SessionCase& session : cases) {
    FailingInput failing(session.input);
    Input in(failing);
    std::ostringstream out;
    EXPECT_EQ(run_session(in, out), session.end) << session.input;
    EXPECT_EQ(out.str(), session.output) << session.input;
  }
}

// Hands out its text, and notes the history of each question asked and the prompt that asked
// it, as the line editor would take them.
class RecordingSource final : public ByteSource {
 public:
  explicit RecordingSource(std::string text) : text_(std::move(text)) {}
  const std::vector<std::pair<const History*, std::string>>& asked() const { return asked_; }

  // Copies as much as fits from where the last read stopped, and returns 0 once the text is used
  // up. The position never passes the end of the text, which keeps copy() from throwing.
  long read_some(char* bytes, std::size_t size) override {
    const std::size_t count = text_.copy(bytes, size, read_);
    read_ += count;
    return static_cast<long>(count);
  }

  // Keeps the address of the history, so that the test can tell which one was used, and its own
  // copy of the prompt, since the views are only borrowed. Each line is followed by a '|', which
  // makes an empty line visible: the menu's prompt ends in "||" because its last line is blank.
  void ask(History& history, std::span<const std::string_view> prompt) override {
    std::string lines;
    for (std::string_view line : prompt) lines += std::string(line) + '|';
    asked_.emplace_back(&history, lines);
  }

 private:
  std::string text_;
  std::size_t read_ = 0;
  std::vector<std::pair<const History*, std::string>> asked_;
};

TEST(SessionQuestions, EachIsAskedWithThePromptJustWritten) {
  // The menu's question is its operations and exit line; the first number's, the heading and
  // its prompt, and asked again after a refused line, the prompt alone.
  const std::string menu_prompt =
      "Press (1) for addition|Press (2) for subtraction|Press (3) for multiplication|"
      "Press (4) for division|Press (0) to EXIT||";
  // The x is refused, which brings about the second asking of the first number.
  RecordingSource source("3\nx\n6\n7\n0\n");
  Input in(source);
  std::ostringstream out;
  EXPECT_EQ(run_session(in, out), SessionEnd::exit_chosen);
  // Each question is asked with its own history: the menu's answers are kept apart from the
  // numbers'.
  const History* const choices = &in.history(Question::choice);
  const History* const numbers = &in.history(Question::number);
  // The two must differ, or the pointers in the list below would not show which history a question
  // was given.
  EXPECT_NE(choices, numbers);
  // In order of asking: one entry for each menu and each operand question, the repeated one
  // included. The pairs compare histories by address and prompts by text.
  const std::vector<std::pair<const History*, std::string>> expected{
      {choices, menu_prompt},
      {numbers, "-MULTIPLICATION-|What is the first number?|"},
      {numbers, "What is the first number?|"},
      {numbers, "What is the second number?|"},
      {choices, menu_prompt},
  };
  EXPECT_EQ(source.asked(), expected);
  EXPECT_EQ(out.str(),
            menu + dialogue("-MULTIPLICATION-", {first, first, second, "6 * 7 = 42"}) + menu);
}

// Takes a number of characters, then fails every write as a full disk would.
class FailingOutput : public std::streambuf {
 public:
  explicit FailingOutput(std::size_t room) : room_(room) {}
  const std::string& written() const { return written_; }

 protected:
  // No write area is set, so characters arrive here one by one. Returning end of file makes the
  // stream bad. The check comes before the append, so the text kept is exactly the first `room_`
  // characters, and a room of 0 fails on the first.
  int_type overflow(int_type character) override {
    if (written_.size() == room_) return traits_type::eof();
    written_.push_back(traits_type::to_char_type(character));
    return character;
  }

 private:
  std::size_t room_;
  std::string written_;
};

TEST(SessionOutputError, StopsAtOnceWhereverItHappens) {
  // A thousand calculations without a choice to exit, so a session that took no notice of the
  // failure would run on through them and end as input_ended.
  const std::string endless_input = [] {
    std::string input;
    for (int calculation = 0; calculation < 1000; ++calculation) input += "3 6 7\n";
    return input;
  }();
  const std::string whole = menu + multiplication + menu;
  // The rooms put the failure at the first character, at the menu's last, three characters into
  // the dialogue and near the end of the second menu. The short inputs show that a failed output
  // outranks both a choice to exit and the end of the input.
  const struct {
    std::string input;
    std::size_t room;
  } cases[] = {
      {endless_input, 0},
      {endless_input, menu.size() - 1},
      {endless_input, menu.size() + 3},
      {endless_input, whole.size() - 2},
      // A failure even in the menu's last blank line is an error, though the choice ends it.
      {"0\n", menu.size() - 1},
      {"0\n", 0},
      {"", menu.size() - 1},
  };
  for (const auto& session : cases) {
    std::stringbuf text(session.input);
    Input in(text);
    FailingOutput failing(session.room);
    std::ostream out(&failing);
    EXPECT_EQ(run_session(in, out), SessionEnd::output_failed)
        << session.room << " for " << session.input.substr(0, 10);
    // One expected text serves all the cases: each output begins as `whole` does, and no room is
    // larger than it.
    EXPECT_EQ(failing.written(), whole.substr(0, session.room));
  }
}

// Records what is written and checks that every line is flushed as soon as it ends, and that
// nothing else is flushed: a flush anywhere but right after a line break, or a line break
// followed by more text before a flush, is noted as a fault.
class LineFlushes : public std::streambuf {
 public:
  const std::string& written() const { return written_; }
  const std::string& faults() const { return faults_; }

  /// Notes a line break that is still waiting for its flush; call at the end of the output.
  void check_end() {
    // A missing flush is otherwise noticed when the next character arrives, and after the last
    // line none does.
    if (awaiting_flush_) note("the last line is never flushed");
  }

 protected:
  // End of file as the argument means there is no character to store, so it is answered with
  // success and nothing is recorded.
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(0);
    put(traits_type::to_char_type(character));
    return character;
  }

  // Text written in blocks goes through the same check as single characters, so a line break in
  // the middle of a block is noted too.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize at = 0; at < count; ++at) put(text[at]);
    return count;
  }

  // Reached when the stream is flushed. A flush before anything has been written counts as a
  // fault; a second flush after the same line break does not. Success is returned either way, so
  // that a fault is recorded without disturbing the session.
  int sync() override {
    if (written_.empty() || written_.back() != '\n') note("a flush in the middle of a line");
    awaiting_flush_ = false;
    return 0;
  }

 private:
  // The check comes before the append, so that the fault names the line left unflushed. For "a\nb"
  // without a flush, the b arrives while the break is still waiting, and the fault is reported at
  // "a".
  void put(char character) {
    if (awaiting_flush_) note("a line not flushed before the next is written");
    written_.push_back(character);
    awaiting_flush_ = character == '\n';
  }

  // Names the last line written, leaving off the break that ends it: "ab\ncd\n" gives "cd". When
  // there is no earlier break, rfind returns npos, and adding 1 wraps to 0, so the first line is
  // kept whole.
  void note(std::string_view fault) {
    std::string_view line = written_;
    if (line.ends_with('\n')) line.remove_suffix(1);
    line.remove_prefix(line.rfind('\n') + 1);
    faults_ += std::string(fault) + " at \"" + std::string(line) + "\"\n";
  }

  std::string written_;
  std::string faults_;
  // True from a line break until the next flush.
  bool awaiting_flush_ = false;
};

TEST(SessionOutput, FlushesEachLineAsItEnds) {
  // Two calculations, a refused operand and the result line, as a program reading the output
  // line by line would see them.
  std::stringbuf text("3\n6\n7\n4 x\n10 4\n0\n");
  Input in(text);
  LineFlushes flushes;
  std::ostream out(&flushes);
  EXPECT_EQ(run_session(in, out), SessionEnd::exit_chosen);
  // Must come after the session and before the faults are read, or an unflushed last line would go
  // unnoticed.
  flushes.check_end();
  EXPECT_EQ(flushes.written(), menu + multiplication + menu +
                                   dialogue("-DIVISION-", {first, first, second, "10 / 4 = 2.5"}) +
                                   menu);
  EXPECT_EQ(flushes.faults(), "");
}

// The notation changes with the size after rounding to six digits: 123456 is written out, while
// 999999.5 rounds up to a million and appears as 1e+06. At the small end 0.0001 is the last power
// of ten written out. Infinities and the sign of zero are written as well.
TEST(WriteNumber, GeneralNotationWithSixSignificantDigits) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  const std::pair<float, std::string> cases[] = {
      {42, "42"},
      {2.5f, "2.5"},
      {-2, "-2"},
      {1.0f / 3, "0.333333"},
      {0.1f, "0.1"},  // the float's own digits past the sixth do not show
      {0.0001f, "0.0001"},
      {0.00001f, "1e-05"},
      {123456, "123456"},
      {1234567, "1.23457e+06"},
      {999999.5f, "1e+06"},
      {16777216, "1.67772e+07"},
      {std::numeric_limits<float>::max(), "3.40282e+38"},
      {std::numeric_limits<float>::min(), "1.17549e-38"},
      {infinity, "inf"},
      {-infinity, "-inf"},
      {-0.0f, "-0"},
  };
  for (const auto& [number, text] : cases) {
    // A new stream for each number, so the text compared is that number's alone.
    std::ostringstream out;
    write_number(out, number);
    EXPECT_EQ(out.str(), text);
  }
}

}  // namespace
}  // namespace calc
