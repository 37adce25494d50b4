// The numeric argument's own tests: digits, a minus and Alt read into a count, as readline reads
// them.
#include "calc/line_editor/numeric_argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calc {
namespace {

// Feeds keys to a NumericArgument one at a time and checks the step returned for each, then the
// count, whether one was given and whether digits are still being read. Small helpers build the
// keys: held with Alt, plain, or bound to an action with no text. The table test stands in for the
// editor's mode: `begin` gets a key while no digits are being read, `take` gets it while they are.
// A separate test follows the key that ends a count, and what `spend` leaves.
Key alt(char character) {
  return Key{KeyAction::digit_argument, std::string(1, character), true};
}
Key plain(char character) {
  return Key{KeyAction::self_insert, std::string(1, character), false};
}
Key bound(KeyAction action) {
  return Key{action, {}, false};
}

struct ArgumentCase {
  const char* name;
  std::vector<Key> keys;
  std::vector<ArgumentStep> steps;
  // 1 when no count was given, so a command run without an argument acts once.
  int count;
  bool given;
  bool reading;
};

void PrintTo(const ArgumentCase& row, std::ostream* out) {
  *out << row.name;
}

class Argument : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Argument, ReadsTheKeysIntoThisCount) {
  NumericArgument argument;
  std::vector<ArgumentStep> steps;
  // The digits are read while the last key left them going on, as the editor's mode says.
  bool reading = false;
  // Each key is a copy, since `take` may rewrite the key it is handed and the table must stay as
  // it is.
  for (Key key : GetParam().keys) {
    steps.push_back(reading ? argument.take(key) : argument.begin(key));
    // A step of `none` leaves the mode alone. In AKeyEndsIt, Alt-4 gives `shown`, so kill_line
    // goes to `take`, whose `ended` turns reading off.
    reading = steps.back() == ArgumentStep::none ? reading : goes_on_reading(steps.back());
  }
  EXPECT_EQ(steps, GetParam().steps);
  EXPECT_EQ(argument.count(), GetParam().count);
  EXPECT_EQ(argument.given(), GetParam().given);
  EXPECT_EQ(reading, GetParam().reading);
}

using enum ArgumentStep;
// The limit is inclusive: 1 and six zeros make 1000000, which is kept. One more digit would make
// 10000001, so the whole argument is dropped and the count is 1 again, not held at the limit.
INSTANTIATE_TEST_SUITE_P(
    NumericArgument, Argument,
    testing::Values(
        ArgumentCase{"NoneTyped", {bound(KeyAction::kill_line)}, {none}, 1, false, false},
        ArgumentCase{
            "DigitsGoOn", {alt('1'), plain('2'), alt('3')}, {shown, typed, shown}, 123, true, true},
        ArgumentCase{
            "AKeyEndsIt", {alt('4'), bound(KeyAction::kill_line)}, {shown, ended}, 4, true, false},
        // A minus alone is -1, and counts as typed.
        ArgumentCase{
            "MinusAlone", {alt('-'), bound(KeyAction::yank)}, {shown, ended}, -1, true, false},
        ArgumentCase{"MinusThenDigits",
                     {alt('-'), plain('2'), plain('5')},
                     {shown, typed, typed},
                     -25,
                     true,
                     true},
        // A minus after digits ends the count, and is typed with it.
        ArgumentCase{"MinusAfterDigits", {alt('5'), plain('-')}, {shown, ended}, 5, true, false},
        ArgumentCase{"AltMinusAfterDigits", {alt('5'), alt('-')}, {shown, ended}, 5, true, false},
        ArgumentCase{"EscapeOfAnAltKey",
                     {alt('7'), bound(KeyAction::prefix_meta), alt('2')},
                     {shown, escape, shown},
                     72,
                     true,
                     true},
        ArgumentCase{
            "AMillion",
            {alt('1'), plain('0'), plain('0'), plain('0'), plain('0'), plain('0'), plain('0')},
            {shown, typed, typed, typed, typed, typed, typed},
            NumericArgument::max_count,
            true,
            true},
        ArgumentCase{"BeyondAMillion",
                     {alt('1'), plain('0'), plain('0'), plain('0'), plain('0'), plain('0'),
                      plain('0'), plain('1')},
                     {shown, typed, typed, typed, typed, typed, typed, given_up},
                     1,
                     false,
                     false}),
    [](const testing::TestParamInfo<ArgumentCase>& row) { return row.param.name; });

TEST(NumericArgument, TheMinusKeyComesBackAsACharacterTyped) {
  NumericArgument argument;
  Key first = alt('5');
  // The digit has to come first: a minus with nothing before it would start a count of -1 instead
  // of ending one.
  argument.begin(first);
  Key minus = alt('-');
  ASSERT_EQ(argument.take(minus), ArgumentStep::ended);
  EXPECT_EQ(minus.action, KeyAction::self_insert);
  EXPECT_EQ(minus.character, "-");
  EXPECT_TRUE(argument.typed());
  // The count outlives the key that ended it, and is used up only here.
  argument.spend();
  EXPECT_FALSE(argument.typed());
  EXPECT_EQ(argument.count(), 1);
}

}  // namespace
}  // namespace calc
