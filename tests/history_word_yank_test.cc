// Alt-. and Alt-Ctrl-Y's words on their own: which word of an answer, and which answer a run
// reaches.
#include "calc/line_editor/history_word_yank.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace calc {
namespace {

struct WordCase {
  // Empty asks for the last word. Zero is the first, and a negative number counts back from the
  // last, so in "12 + 34" -1 is the + and not 34.
  std::optional<int> number;
  std::string_view answer;
  // Empty when the answer has no word of that number.
  std::optional<std::string_view> word;
};

void PrintTo(const WordCase& row, std::ostream* out) {
  *out << (row.number ? std::to_string(*row.number) : "the last") << " of \"" << row.answer << '"';
}

class Word : public testing::TestWithParam<WordCase> {};

TEST_P(Word, IsTheWordOfThisNumber) {
  HistoryWordYank yank;
  yank.start(GetParam().number);
  EXPECT_EQ(yank.word(GetParam().answer), GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(
    HistoryWordYank, Word,
    testing::Values(WordCase{std::nullopt, "12 + 34", "34"},
                    WordCase{std::nullopt, "  5   6 ", "6"},
                    WordCase{std::nullopt, "   ", std::nullopt}, WordCase{0, " 12 + 34", "12"},
                    WordCase{1, "12 + 34", "+"}, WordCase{2, "12 + 34", "34"},
                    WordCase{3, "12 + 34", std::nullopt}, WordCase{-1, "12 + 34", "+"},
                    WordCase{-2, "12 + 34", "12"}, WordCase{-3, "12 + 34", std::nullopt}));

// answer takes how many answers there are and gives an index, the oldest at 0. A run begins at the
// newest, 2 of 3.
TEST(HistoryWordYank, ARunGoesBackAndTurnsRoundNoFurtherThanWhereItBegan) {
  HistoryWordYank yank;
  yank.start(std::nullopt);
  EXPECT_EQ(yank.answer(3), std::optional<std::size_t>(2));
  yank.go_on(false);
  yank.go_on(false);
  EXPECT_EQ(yank.answer(3), std::optional<std::size_t>(0));
  yank.go_on(false);
  EXPECT_EQ(yank.answer(3), std::nullopt);  // beyond the oldest answer
  // True turns the run round and steps, here from one beyond the oldest back to 0. The false calls
  // after it keep the new direction, to 1 and then 2, and the third stays at 2, where the run
  // began.
  yank.go_on(true);
  EXPECT_EQ(yank.answer(3), std::optional<std::size_t>(0));
  yank.go_on(false);
  yank.go_on(false);
  yank.go_on(false);
  EXPECT_EQ(yank.answer(3), std::optional<std::size_t>(2));
  EXPECT_EQ(yank.answer(0), std::nullopt);
  yank.start(std::nullopt);  // a new run goes back again
  yank.go_on(false);
  EXPECT_EQ(yank.answer(3), std::optional<std::size_t>(1));
}

}  // namespace
}  // namespace calc
