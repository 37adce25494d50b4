/*
 * Checks read_choice by feeding it strings and comparing the number it returns and the characters
 * it leaves unread. The suites share one parameterized body, in which each row gives an input, its
 * value and the remainder, and the status must be read. Input that ends before a choice starts has
 * a test of its own, because it must give the status ended.
 */
#include "calc/choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace calc {
namespace {

constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();

struct ChoiceCase {
  std::string input;
  std::int32_t value;
  std::string left;  // what the next read finds
};

void PrintTo(const ChoiceCase& choice, std::ostream* out) {
  *out << '"' << choice.input << '"';
}

class ReadChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ReadChoice, TakesTheValueAndLeavesTheRest) {
  std::istringstream in(GetParam().input);
  const Read<std::int32_t> choice = read_choice(in);
  // Any other status ends the case here, so the value and the remainder are compared for a
  // completed read alone.
  ASSERT_EQ(choice.status, ReadStatus::read);
  EXPECT_EQ(choice.value, GetParam().value);
  in.clear();
  // The iterator takes characters straight from the stream's buffer without skipping whitespace,
  // so "3 6 7\n" must leave " 6 7\n", its leading space included.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().left);
}

// The prefix picks the base: "0x1A" is 16 + 10 = 26 and "010" is 8. In "08" the 8 is no octal
// digit, so the value is 0 and "8" stays unread. A bare "0x" is used up and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Bases, ReadChoice,
    testing::Values(ChoiceCase{"3", 3, ""}, ChoiceCase{"+3", 3, ""}, ChoiceCase{"-3", -3, ""},
                    ChoiceCase{"03", 3, ""}, ChoiceCase{"0x3", 3, ""}, ChoiceCase{"0X3", 3, ""},
                    ChoiceCase{"-0x1f", -31, ""}, ChoiceCase{"0xaBc", 0xabc, ""},
                    ChoiceCase{"0x1A", 26, ""}, ChoiceCase{"0XA", 10, ""},
                    ChoiceCase{"0xFEDCBA", 0xfedcba, ""}, ChoiceCase{"0xAg", 10, "g"},
                    ChoiceCase{"010", 8, ""}, ChoiceCase{"08", 0, "8"}, ChoiceCase{"0x", 0, ""},
                    ChoiceCase{"0xg", 0, "g"}, ChoiceCase{"7.5", 7, ".5"},
                    ChoiceCase{"3 6 7\n", 3, " 6 7\n"}, ChoiceCase{"3\r\n", 3, "\r\n"},
                    ChoiceCase{"\n\n \t 4x", 4, "x"}));

// A sign is taken even when no digit follows, so "+-3" gives 0 and leaves "-3". The NUL is built
// with a count because a "\0" literal would convert to an empty string.
INSTANTIATE_TEST_SUITE_P(NoDigitReadsAsZero, ReadChoice,
                         testing::Values(ChoiceCase{"q", 0, "q"}, ChoiceCase{"+", 0, ""},
                                         ChoiceCase{"- 3", 0, " 3"}, ChoiceCase{"+-3", 0, "-3"},
                                         ChoiceCase{std::string(1, '\0'), 0,
                                                    std::string(1, '\0')}));

// Values out of range stop at the nearest limit instead of wrapping: 4294967297 is 2^32 + 1, which
// would wrap to 1.
INSTANTIATE_TEST_SUITE_P(
    HeldToThirtyTwoBits, ReadChoice,
    testing::Values(ChoiceCase{"2147483647", highest, ""}, ChoiceCase{"2147483648", highest, ""},
                    ChoiceCase{"-2147483648", lowest, ""}, ChoiceCase{"-2147483649", lowest, ""},
                    ChoiceCase{"4294967297", highest, ""}, ChoiceCase{"0x100000001", highest, ""},
                    ChoiceCase{"-4294967295", lowest, ""}, ChoiceCase{"-0xFFFFFFFF", lowest, ""},
                    ChoiceCase{"0x7fffffff", highest, ""},
                    ChoiceCase{"-020000000000", lowest, ""}));

// The sign and the prefix count towards the fifteen: "+", thirteen zeros and "3" just fit, while
// one more zero leaves the "3" unread and the value 0.
INSTANTIATE_TEST_SUITE_P(FifteenCharactersAtMost, ReadChoice,
                         testing::Values(ChoiceCase{std::string(15, '0') + "3", 0, "3"},
                                         ChoiceCase{std::string(14, '0') + "3", 3, ""},
                                         ChoiceCase{"+" + std::string(13, '0') + "3", 3, ""},
                                         ChoiceCase{"+" + std::string(14, '0') + "3", 0, "3"},
                                         ChoiceCase{"0x" + std::string(12, '0') + "3", 3, ""},
                                         ChoiceCase{"0x" + std::string(13, '0') + "3", 0, "3"},
                                         ChoiceCase{std::string(16, '9'), highest, "9"},
                                         ChoiceCase{"-" + std::string(15, '9'), lowest, "9"}));

TEST(ReadChoiceEnd, InputThatEndsBeforeAChoiceHasEnded) {
  for (const std::string input : {"", " \n\t\n"}) {
    std::istringstream in(input);
    EXPECT_EQ(read_choice(in).status, ReadStatus::ended) << '"' << input << '"';
  }
}

}  // namespace
}  // namespace calc
