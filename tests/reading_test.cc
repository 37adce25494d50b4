// Reading a choice and a number: values, bases, limits, and what each read leaves for the next.
#include "calc/reading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace calc {
namespace {

// Runs read_choice and read_operand on strings and checks both what they return and which
// characters stay in the stream, since the next read begins there. A choice is a whole number held
// to 32 bits, and text without a digit still reads as 0. An operand is a float kept within the
// finite range, and text that is no number is refused along with the rest of its line. Tables of
// inputs drive one test body for each kind of result.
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
  ASSERT_EQ(choice.status, ReadStatus::read);
  EXPECT_EQ(choice.value, GetParam().value);
  in.clear();
  // These iterators take the characters straight from the buffer without skipping white space, so
  // the spaces and line ends left behind are compared too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().left);
}

// A leading 0 means octal and 0x means hexadecimal, so 010 is 8 and -0x1f is -(16 + 15) = -31. In
// 08 the 8 is no octal digit: the read stops after the 0 and leaves the 8. The x is taken even
// when no hexadecimal digit follows, so 0xg leaves only g.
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

// One sign at most is taken, and it is not put back when no digit follows: "+-3" gives 0 and
// leaves "-3". A character that cannot begin a number stays where it is. The null character is
// built by count, as a plain literal would end at it and give an empty string.
INSTANTIATE_TEST_SUITE_P(NoDigitReadsAsZero, ReadChoice,
                         testing::Values(ChoiceCase{"q", 0, "q"}, ChoiceCase{"+", 0, ""},
                                         ChoiceCase{"- 3", 0, " 3"}, ChoiceCase{"+-3", 0, "-3"},
                                         ChoiceCase{std::string(1, '\0'), 0,
                                                    std::string(1, '\0')}));

// Values beyond the range stop at its ends and do not wrap: 4294967297 is 2^32 + 1, which would
// wrap to 1 and pass for a real choice. The octal -020000000000 is -(2 * 8^10) = -2147483648,
// exactly the lowest value.
INSTANTIATE_TEST_SUITE_P(
    HeldToThirtyTwoBits, ReadChoice,
    testing::Values(ChoiceCase{"2147483647", highest, ""}, ChoiceCase{"2147483648", highest, ""},
                    ChoiceCase{"-2147483648", lowest, ""}, ChoiceCase{"-2147483649", lowest, ""},
                    ChoiceCase{"4294967297", highest, ""}, ChoiceCase{"0x100000001", highest, ""},
                    ChoiceCase{"-4294967295", lowest, ""}, ChoiceCase{"-0xFFFFFFFF", lowest, ""},
                    ChoiceCase{"0x7fffffff", highest, ""},
                    ChoiceCase{"-020000000000", lowest, ""}));

// The sign and the 0x count towards the fifteen. With "+" and 13 zeros the 3 is the fifteenth
// character and is read; with 14 zeros it is the sixteenth, so the value is 0 and the 3 is left
// for the next read.
INSTANTIATE_TEST_SUITE_P(FifteenCharactersAtMost, ReadChoice,
                         testing::Values(ChoiceCase{std::string(15, '0') + "3", 0, "3"},
                                         ChoiceCase{std::string(14, '0') + "3", 3, ""},
                                         ChoiceCase{"+" + std::string(13, '0') + "3", 3, ""},
                                         ChoiceCase{"+" + std::string(14, '0') + "3", 0, "3"},
                                         ChoiceCase{"0x" + std::string(12, '0') + "3", 3, ""},
                                         ChoiceCase{"0x" + std::string(13, '0') + "3", 0, "3"},
                                         ChoiceCase{std::string(16, '9'), highest, "9"},
                                         ChoiceCase{"-" + std::string(15, '9'), lowest, "9"}));

// Only white space before the end gives `ended`; a lone "q" or "+" is a choice of 0.
TEST(ReadChoiceEnd, InputThatEndsBeforeAChoiceHasEnded) {
  for (const std::string input : {"", " \n\t\n"}) {
    std::istringstream in(input);
    EXPECT_EQ(read_choice(in).status, ReadStatus::ended) << '"' << input << '"';
  }
}

constexpr float largest = std::numeric_limits<float>::max();
// The smallest positive normal value, not the most negative one, which is -largest.
constexpr float smallest_normal = std::numeric_limits<float>::min();

struct OperandCase {
  std::string input;
  float value;
  std::string left;  // what the next read finds
};

// Cut to 40 characters, as some of the inputs run to over a thousand.
void PrintTo(const OperandCase& operand, std::ostream* out) {
  *out << '"' << operand.input.substr(0, 40) << '"';
}

class ReadOperand : public testing::TestWithParam<OperandCase> {};

TEST_P(ReadOperand, TakesTheValueAndLeavesTheRest) {
  std::istringstream in(GetParam().input);
  const Read<float> operand = read_operand(in);
  ASSERT_EQ(operand.status, ReadStatus::read);
  // Bits, so that -0 differs from 0 and one unit in the last place counts.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(operand.value),
            std::bit_cast<std::uint32_t>(GetParam().value))
      << operand.value << " for " << GetParam().input;
  in.clear();
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().left);
}

// A second point, a second exponent letter or a sign in the middle ends the number and is left:
// "1.2.3" reads as 1.2 and leaves ".3".
INSTANTIATE_TEST_SUITE_P(
    NumberText, ReadOperand,
    testing::Values(OperandCase{"6", 6, ""}, OperandCase{"-2.5", -2.5f, ""},
                    OperandCase{"+.5", 0.5f, ""}, OperandCase{"5.", 5, ""},
                    OperandCase{"1.0001", 1.0001f, ""}, OperandCase{"0.1", 0.1f, ""},
                    OperandCase{"1e3", 1000, ""}, OperandCase{"1E+3", 1000, ""},
                    OperandCase{"25e-1", 2.5f, ""}, OperandCase{"-0", -0.0f, ""},
                    OperandCase{"\n\n  \t7\n", 7, "\n"}, OperandCase{"6 7", 6, " 7"},
                    OperandCase{"6\r\n", 6, "\r\n"}, OperandCase{"1.2.3", 1.2f, ".3"},
                    OperandCase{".5.3", 0.5f, ".3"}, OperandCase{"-.5.", -0.5f, "."},
                    OperandCase{"6,5", 6, ",5"}, OperandCase{"2-3", 2, "-3"},
                    OperandCase{"1e5e", 1e5f, "e"}));

// The exponent letter and one sign after it are taken even without digits, and then count for
// nothing: "5e+x" is 5 and leaves only "x", not "e+x".
INSTANTIATE_TEST_SUITE_P(ExponentLetterWithoutDigits, ReadOperand,
                         testing::Values(OperandCase{"5e", 5, ""}, OperandCase{"5e+", 5, ""},
                                         OperandCase{"5E-\n", 5, "\n"}, OperandCase{"5ex", 5, "x"},
                                         OperandCase{"5e+x", 5, "x"}, OperandCase{"5e++", 5, "+"}));

// From 2^24 = 16777216 on, neighbouring floats are 2 apart, so odd whole numbers here lie halfway
// between two of them.
INSTANTIATE_TEST_SUITE_P(RoundedToSinglePrecision, ReadOperand,
                         testing::Values(OperandCase{"16777217", 16777216, ""},  // a tie, to even
                                         OperandCase{"16777219", 16777220, ""},  // a tie, to even
                                         OperandCase{"3.4028235e38", largest, ""},
                                         OperandCase{"1.1754944e-38", smallest_normal, ""}));

// Too large a value becomes the largest finite float, not infinity, and a tiny one is raised to
// the smallest normal float, each with its sign. 4e-324 is still nonzero as a double and so is
// raised; 1e-400 is zero even as a double and stays zero, with -1e-400 keeping its minus as -0.
INSTANTIATE_TEST_SUITE_P(
    NarrowedIntoRange, ReadOperand,
    testing::Values(OperandCase{"1e39", largest, ""}, OperandCase{"-1e39", -largest, ""},
                    OperandCase{"3.4028236e38", largest, ""}, OperandCase{"1e400", largest, ""},
                    OperandCase{"-1e99999", -largest, ""},
                    OperandCase{"1e-40", smallest_normal, ""},
                    OperandCase{"-1e-40", -smallest_normal, ""},
                    OperandCase{"1.1754942e-38", smallest_normal, ""},
                    // Far below even the smallest subnormal float, yet not zero.
                    OperandCase{"1e-46", smallest_normal, ""},
                    OperandCase{"1e-50", smallest_normal, ""},
                    OperandCase{"4e-324", smallest_normal, ""},
                    OperandCase{"-3.26e-228", -smallest_normal, ""}, OperandCase{"1e-400", 0, ""},
                    OperandCase{"-1e-400", -0.0f, ""}, OperandCase{"0e-99999", 0, ""}));

// Up to 1024 characters make one number: 1022 zeros and "25" fit exactly. Leading zeros do not
// mean octal here, so the value is 25. A 1 with 1023 zeros also fits, but its value is narrowed to
// the largest float.
INSTANTIATE_TEST_SUITE_P(
    LongText, ReadOperand,
    testing::Values(OperandCase{"0.000000000000000000001", 1e-21f, ""},      // past 19 characters
                    OperandCase{std::string(1022, '0') + "25\n", 25, "\n"},  // 1024 characters
                    OperandCase{"0." + std::string(1021, '0') + "x", 0, "x"},
                    OperandCase{"1" + std::string(1023, '0') + " 7", largest, " 7"}));

// `status` is not_a_number when the refused line has a line end, and `ended` when the input runs
// out first.
struct RefusedCase {
  std::string input;
  ReadStatus status;
  std::string left;
};

void PrintTo(const RefusedCase& refused, std::ostream* out) {
  *out << '"' << refused.input.substr(0, 40) << '"';
}

class RefusedOperand : public testing::TestWithParam<RefusedCase> {};

// The line end goes with the discarded text, so the next read begins on the following line.
TEST_P(RefusedOperand, DiscardsTheRestOfTheLine) {
  std::istringstream in(GetParam().input);
  EXPECT_EQ(read_operand(in).status, GetParam().status);
  in.clear();
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().left);
}

// At least one digit is needed before an exponent, so "-.e5" is refused. The 6 in "x 6" is thrown
// away with its line and is not taken as the number. A bad line without a line end, such as "abc",
// gives `ended`.
INSTANTIATE_TEST_SUITE_P(NoNumber, RefusedOperand,
                         testing::Values(RefusedCase{"x 6\n7\n", ReadStatus::not_a_number, "7\n"},
                                         RefusedCase{"-\n7", ReadStatus::not_a_number, "7"},
                                         RefusedCase{".\n7", ReadStatus::not_a_number, "7"},
                                         RefusedCase{"-.e5\n7", ReadStatus::not_a_number, "7"},
                                         RefusedCase{"e5\n7", ReadStatus::not_a_number, "7"},
                                         RefusedCase{"--5\n7", ReadStatus::not_a_number, "7"},
                                         RefusedCase{std::string("\0\n7", 3),
                                                     ReadStatus::not_a_number, "7"},
                                         RefusedCase{"abc", ReadStatus::ended, ""},
                                         RefusedCase{"", ReadStatus::ended, ""},
                                         RefusedCase{" \n \n", ReadStatus::ended, ""}));

// One character over the limit refuses the number; it is not split, as a long choice is. The minus
// counts, so "-" and 1024 zeros make 1025 characters, and the " 1" after them goes with the line.
// The 100000 nines meet no line end, so the result is `ended`.
INSTANTIATE_TEST_SUITE_P(
    TooLong, RefusedOperand,
    testing::Values(RefusedCase{std::string(1025, '1') + "\n7", ReadStatus::not_a_number, "7"},
                    RefusedCase{"-" + std::string(1024, '0') + " 1\n7", ReadStatus::not_a_number,
                                "7"},
                    RefusedCase{std::string(100000, '9'), ReadStatus::ended, ""}));

}  // namespace
}  // namespace calc
